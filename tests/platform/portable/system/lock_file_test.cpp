// The lock file: one holder at a time, let go however the holder ends, never through a link or
// on another user's file, and taken afresh when its holder removed it.
#include "platform/portable/system/lock_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using LockFileTest = OpenedFolderTest;

TEST_F(LockFileTest, OneHolderAtATime) {
  auto first = portable::LockFile::TryHold(*opened, "x.lock");
  ASSERT_NE(first, nullptr);
  errno = 0;
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "x.lock"), nullptr);
  EXPECT_EQ(errno, EWOULDBLOCK);
  first.reset();
  EXPECT_NE(portable::LockFile::TryHold(*opened, "x.lock"), nullptr);
  EXPECT_TRUE(fs::exists(folder / "x.lock"));
}

TEST_F(LockFileTest, AKilledHolderLetsGo) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto lock = portable::LockFile::TryHold(*opened, "x.lock");
    const char byte = lock != nullptr ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "x.lock"), nullptr);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_NE(portable::LockFile::TryHold(*opened, "x.lock"), nullptr);
  close(ready[0]);
  close(ready[1]);
}

// A holder removes the file while it holds it: someone who opened it before can lock it once it
// is let go, but holds nothing then; they take a new file of the name instead.
TEST_F(LockFileTest, AFileItsHolderRemovedIsNotTheLock) {
  auto holder = portable::LockFile::TryHold(*opened, "x.lock");
  ASSERT_NE(holder, nullptr);
  holder->Remove();
  EXPECT_FALSE(fs::exists(folder / "x.lock"));
  auto next = portable::LockFile::TryHold(*opened, "x.lock");
  ASSERT_NE(next, nullptr) << "a removed lock file holds no one off";
  EXPECT_TRUE(fs::exists(folder / "x.lock"));
  errno = 0;
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "x.lock"), nullptr);
  EXPECT_EQ(errno, EWOULDBLOCK);
  holder.reset();
}

TEST_F(LockFileTest, ALinkOrAnotherUsersFileIsNeverUsed) {
  WriteFile(folder / "target", "kept");
  fs::create_symlink(folder / "target", folder / "link.lock");
  errno = 0;
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "link.lock"), nullptr);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(ReadFile(folder / "target"), "kept");

  mkfifo((folder / "fifo.lock").c_str(), 0600);
  errno = 0;
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "fifo.lock"), nullptr);
  EXPECT_EQ(errno, EPERM);

  if (geteuid() != 0) GTEST_SKIP() << "making a file of another user's needs root";
  WriteFile(folder / "theirs.lock", "");
  ASSERT_EQ(chown((folder / "theirs.lock").c_str(), 65534, 65534), 0);
  errno = 0;
  EXPECT_EQ(portable::LockFile::TryHold(*opened, "theirs.lock"), nullptr);
  EXPECT_EQ(errno, EPERM);
}

}  // namespace
