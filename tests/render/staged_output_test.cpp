// A run's output folder: staged pictures appear only on commit, an abandoned run leaves only
// what it did not make, and what killed runs left is completed or cleared away by the next run.
#include "render/staged_output.h"

#include <map>
#include <optional>
#include <string>

#include "render/staging_folder.h"
#include "render/writer_lock.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class StagedOutputTest : public TemporaryFolderTest {
 protected:
  void Stage(StagedOutput& output, const std::string& name, const std::string& text) {
    WriteFile(output.StagePath(name), text);
  }

  // A staging folder as a run killed while writing it leaves it: its lock file, no holder.
  fs::path Killed(const fs::path& out, const std::string& id) {
    const fs::path staging = out / (".tintflux-render-" + id);
    fs::create_directories(staging / "previous");
    WriteFile(staging_folder::LockOf(staging), "");
    return staging;
  }
};

TEST_F(StagedOutputTest, PicturesAppearOnlyOnCommitAndTheStagingGoes) {
  const fs::path out = folder / "a" / "out";
  StagedOutput output(out);
  Stage(output, "press-001.bmp", "one");
  Stage(output, "press-002.bmp", "two");
  Files staged = Snapshot(out);
  for (const auto& [name, text] : staged)
    EXPECT_TRUE(name.starts_with(".tintflux-render-")) << name;
  output.Commit();
  EXPECT_EQ(Snapshot(out), (Files{{"press-001.bmp", "one"}, {"press-002.bmp", "two"}}));
}

TEST_F(StagedOutputTest, AbandonRemovesOnlyWhatTheRunMade) {
  fs::create_directory(folder / "kept");
  {
    StagedOutput output(folder / "kept" / "new" / "deeper");
    Stage(output, "press-001.bmp", "one");
    WriteFile(folder / "kept" / "new" / "theirs.txt", "theirs");
  }
  EXPECT_EQ(Snapshot(folder),
            (Files{{"kept/", ""}, {"kept/new/", ""}, {"kept/new/theirs.txt", "theirs"}}));
}

TEST_F(StagedOutputTest, TwoRunsIntoOneFolderCommitInTurn) {
  const fs::path out = folder / "out";
  std::optional<StagedOutput> first(out);
  StagedOutput second(out);
  Stage(*first, "press-001.bmp", "first");
  Stage(second, "press-001.bmp", "second");
  second.Commit();
  first->Commit();
  EXPECT_EQ(Snapshot(out), (Files{{"press-001.bmp", "first"}}));
}

TEST_F(StagedOutputTest, TheNextRunCompletesOrClearsWhatKilledRunsLeft) {
  const fs::path out = folder / "out";
  fs::create_directory(out);
  WriteFile(out / "press-001.bmp", "old 1");
  WriteFile(out / "press-002.bmp", "old 2");
  WriteFile(out / "notes.txt", "mine");

  // Killed while writing: its pictures and a temporary.
  const fs::path writing = Killed(out, "000000000000000a");
  WriteFile(writing / "press-001.bmp", "never committed");
  WriteFile(writing / "press-002.bmp.tmp", "half");
  // Killed in the middle of its commit: press-001 in place, press-002 not yet.
  const fs::path committing = Killed(out, "000000000000000b");
  fs::rename(out / "press-001.bmp", committing / "previous" / "press-001.bmp");
  WriteFile(out / "press-001.bmp", "killed 1");
  WriteFile(committing / "press-002.bmp", "killed 2");
  WriteFile(committing / "commit-journal",
            "tintflux-render commit\npress-001.bmp\npress-002.bmp\nend\n");
  // Pictures moved aside by a run of old, with no journal: never removed.
  const fs::path aside = Killed(out, "000000000000000c");
  WriteFile(aside / "previous" / "press-009.bmp", "old 9");
  // A run still writing.
  const fs::path live = out / ".tintflux-render-000000000000000d";
  fs::create_directories(live / "previous");
  const auto liveLock = WriterLock::Create(staging_folder::LockOf(live));
  ASSERT_NE(liveLock, nullptr);
  WriteFile(live / "press-001.bmp", "live");

  StagedOutput next(out);
  Files left = Snapshot(out);
  Files expected = {
      {"press-001.bmp", "killed 1"},
      {"press-002.bmp", "killed 2"},
      {"notes.txt", "mine"},
      {".tintflux-render-000000000000000c/", ""},
      {".tintflux-render-000000000000000c/previous/", ""},
      {".tintflux-render-000000000000000c/previous/press-009.bmp", "old 9"},
      {".tintflux-render-000000000000000c.lock", ""},
      {".tintflux-render-000000000000000d/", ""},
      {".tintflux-render-000000000000000d/previous/", ""},
      {".tintflux-render-000000000000000d/press-001.bmp", "live"},
      {".tintflux-render-000000000000000d.lock", ""},
  };
  // The next run's own staging folder and lock, of an unpredictable name.
  for (auto file = left.begin(); file != left.end();) {
    const bool ofTheNextRun = file->first.starts_with(".tintflux-render-") &&
                              !file->first.starts_with(".tintflux-render-00000000000000");
    file = ofTheNextRun ? left.erase(file) : std::next(file);
  }
  EXPECT_EQ(left, expected);
}

}  // namespace
