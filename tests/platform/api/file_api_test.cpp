// MoveFileExA, by which a save puts its finished temporary in the picture's place: a rename that
// replaces an existing file only when MOVEFILE_REPLACE_EXISTING is given, and that leaves both
// files as they were when it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/win32.h"

namespace {

class MovingAFile : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("tintflux-move-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directory(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string Path(const char* name) const { return (folder / name).string(); }

  void Write(const char* name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }

  // The file's content, or "(none)" when there is no such file.
  std::string Read(const char* name) const {
    std::ifstream file(Path(name), std::ios::binary);
    if (!file) return "(none)";
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

  std::filesystem::path folder;
};

TEST_F(MovingAFile, RenamesToANewName) {
  Write("new.tmp", "picture");
  for (DWORD flags : {DWORD{0}, DWORD{MOVEFILE_REPLACE_EXISTING}}) {
    EXPECT_TRUE(MoveFileExA(Path("new.tmp").c_str(), Path("a.bmp").c_str(), flags)) << flags;
    EXPECT_EQ(Read("a.bmp"), "picture");
    EXPECT_EQ(Read("new.tmp"), "(none)");
    Write("new.tmp", "picture");
    std::filesystem::remove(Path("a.bmp"));
  }
}

TEST_F(MovingAFile, ReplacesAnExistingFileOnlyWithTheFlag) {
  Write("new.tmp", "new picture");
  Write("a.bmp", "old picture");
  EXPECT_FALSE(MoveFileExA(Path("new.tmp").c_str(), Path("a.bmp").c_str(), 0));
  EXPECT_EQ(Read("a.bmp"), "old picture");
  EXPECT_EQ(Read("new.tmp"), "new picture");

  EXPECT_TRUE(
      MoveFileExA(Path("new.tmp").c_str(), Path("a.bmp").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("a.bmp"), "new picture");
  EXPECT_EQ(Read("new.tmp"), "(none)");
}

TEST_F(MovingAFile, AMissingFileMovesNothing) {
  Write("a.bmp", "old picture");
  EXPECT_FALSE(
      MoveFileExA(Path("gone.tmp").c_str(), Path("a.bmp").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("a.bmp"), "old picture");
}

}  // namespace
