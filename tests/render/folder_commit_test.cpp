// The commit and its journal: a commit cut short at any step is completed by Resume, and a step
// that cannot be taken puts everything back.
#include "render/folder_commit.h"

#include <map>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

const std::vector<std::string> NAMES = {"press-001.bmp", "press-002.bmp", "press-003.bmp"};

class FolderCommitTest : public TemporaryFolderTest {
 protected:
  void SetUp() override {
    TemporaryFolderTest::SetUp();
    out = folder / "out";
    staging = out / ".tintflux-render-0123456789abcdef";
    fs::create_directories(staging / "previous");
    // Earlier pictures under two of the names, and a file of someone else's.
    WriteFile(out / "press-001.bmp", "old 1");
    WriteFile(out / "press-003.bmp", "old 3");
    WriteFile(out / "notes.txt", "mine");
    for (const std::string& name : NAMES) WriteFile(staging / name, "new " + name.substr(8, 1));
  }

  void WriteJournal(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteFile(staging / "commit-journal", text);
  }

  // The output folder without the staging folder.
  Files Output() {
    Files files = Snapshot(out);
    for (auto file = files.begin(); file != files.end();) {
      file = file->first.starts_with(".tintflux-render-") ? files.erase(file) : std::next(file);
    }
    return files;
  }

  const Files before = {
      {"press-001.bmp", "old 1"}, {"press-003.bmp", "old 3"}, {"notes.txt", "mine"}};
  const Files after = {{"press-001.bmp", "new 1"},
                       {"press-002.bmp", "new 2"},
                       {"press-003.bmp", "new 3"},
                       {"notes.txt", "mine"}};
  fs::path out;
  fs::path staging;
};

TEST_F(FolderCommitTest, CommitReplacesThePicturesAndKeepsNothingAside) {
  folder_commit::Commit(out, staging, NAMES);
  EXPECT_EQ(Output(), after);
  EXPECT_EQ(Snapshot(staging), (Files{{"previous/", ""}}));
  EXPECT_FALSE(folder_commit::HasJournal(staging));
}

// A kill after any number of the commit's renames, the journal already on the disk: the next run
// finds the files as they were left and completes the commit.
TEST_F(FolderCommitTest, ResumeCompletesACommitKilledAfterAnyStep) {
  struct Step {
    fs::path from, to;
  };
  const std::vector<Step> steps = {{out / "press-001.bmp", staging / "previous/press-001.bmp"},
                                   {staging / "press-001.bmp", out / "press-001.bmp"},
                                   {staging / "press-002.bmp", out / "press-002.bmp"},
                                   {out / "press-003.bmp", staging / "previous/press-003.bmp"},
                                   {staging / "press-003.bmp", out / "press-003.bmp"}};
  const Files start = Snapshot(folder);
  for (std::size_t done = 0; done <= steps.size(); ++done) {
    SCOPED_TRACE("killed after " + std::to_string(done) + " renames");
    fs::remove_all(folder);
    fs::create_directories(staging / "previous");
    for (const auto& [name, text] : start) {
      if (name.ends_with("/")) {
        fs::create_directories(folder / name);
      } else {
        WriteFile(folder / name, text);
      }
    }
    WriteJournal({"tintflux-render commit", NAMES[0], NAMES[1], NAMES[2], "end"});
    for (std::size_t k = 0; k < done; ++k) fs::rename(steps[k].from, steps[k].to);

    EXPECT_TRUE(folder_commit::Resume(out, staging));
    EXPECT_EQ(Output(), after);
    EXPECT_EQ(Snapshot(staging), (Files{{"previous/", ""}}));
  }
}

TEST_F(FolderCommitTest, AFolderInTheWayStopsTheCommitBeforeAnythingMoves) {
  fs::remove(out / "press-003.bmp");
  fs::create_directory(out / "press-003.bmp");
  const Files start = Snapshot(folder);
  EXPECT_THROW(folder_commit::Commit(out, staging, NAMES), fs::filesystem_error);
  EXPECT_EQ(Snapshot(folder), start);
}

// The old press-003 cannot be moved aside once presses 1 and 2 have taken their places, where
// there was nothing before: both are taken back.
TEST_F(FolderCommitTest, AStepThatFailsPutsEverythingBack) {
  fs::remove(out / "press-001.bmp");
  fs::remove(staging / "previous");
  WriteFile(staging / "previous", "not a folder");
  const Files start = Snapshot(folder);
  EXPECT_THROW(folder_commit::Commit(out, staging, NAMES), fs::filesystem_error);
  EXPECT_EQ(Snapshot(folder), start);
}

TEST_F(FolderCommitTest, ResumeUndoesACommitThatCanNoLongerBeCompleted) {
  fs::rename(out / "press-001.bmp", staging / "previous/press-001.bmp");
  fs::rename(staging / "press-001.bmp", out / "press-001.bmp");
  // Someone made a folder of press-003's name after the kill.
  fs::remove(out / "press-003.bmp");
  fs::create_directory(out / "press-003.bmp");
  WriteJournal({"tintflux-render commit", NAMES[0], NAMES[1], NAMES[2], "end"});
  EXPECT_TRUE(folder_commit::Resume(out, staging));
  EXPECT_EQ(Output(),
            (Files{{"press-001.bmp", "old 1"}, {"press-003.bmp/", ""}, {"notes.txt", "mine"}}));
  EXPECT_EQ(ReadFile(staging / "press-001.bmp"), "new 1");
  EXPECT_FALSE(folder_commit::HasJournal(staging));
}

TEST_F(FolderCommitTest, AJournalNotOfOursIsLeftAlone) {
  const std::vector<std::vector<std::string>> journals = {
      {"tintflux-render commit", "../notes.txt", "end"},
      {"tintflux-render commit", "press-001.bmp/../../x", "end"},
      {"tintflux-render commit", "notes.txt", "end"},
      {"tintflux-render commit", "press-001.bmp"},  // cut short: no end
      {"something else", "press-001.bmp", "end"},
  };
  for (const auto& journal : journals) {
    SCOPED_TRACE(journal[1]);
    WriteJournal(journal);
    const Files start = Snapshot(folder);
    EXPECT_FALSE(folder_commit::Resume(out, staging));
    EXPECT_EQ(Snapshot(folder), start);
  }
}

TEST(PictureName, IsPressDigitsDotExtension) {
  for (const char* name : {"press-001.bmp", "press-999.gif", "press-042.webp", "press-7.png"}) {
    EXPECT_TRUE(folder_commit::IsPictureName(name)) << name;
  }
  for (const char* name :
       {"press-.bmp", "press-001.", "press-001", "press-0a1.bmp", "../press-1.bmp", "press-001.b/p",
        "press-001.BMP", "press-001.bmp.tmp", ""}) {
    EXPECT_FALSE(folder_commit::IsPictureName(name)) << name;
  }
}

}  // namespace
