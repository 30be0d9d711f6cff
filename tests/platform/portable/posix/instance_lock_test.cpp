// The lock that running copies share: held by one holder at a time, seen by the others, free
// again once its holder lets go, and never taken from a folder or file that another user could
// have planted.
#include "platform/portable/posix/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A user the lock must not trust: "nobody".
constexpr uid_t OTHER_USER = 65534;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(folder); }

  const fs::path folder =
      fs::temp_directory_path() / ("instance_lock_test_" + std::to_string(getpid()));
  const std::string path = (folder / "lock").string();
  std::string problem;
};

// Replaces XDG_RUNTIME_DIR for one test.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const char* value) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
    value != nullptr ? setenv("XDG_RUNTIME_DIR", value, 1) : unsetenv("XDG_RUNTIME_DIR");
  }
  ~RuntimeFolder() {
    saved.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  std::string saved;
};

// flock locks belong to an open file, so two holders in one process stand for two copies.
TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainAfterwards) {
  EXPECT_FALSE(portable::InstanceLock::IsHeld(path, problem));
  auto first = portable::InstanceLock::TryAcquire(path, problem);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(portable::InstanceLock::IsHeld(path, problem));
  EXPECT_EQ(portable::InstanceLock::TryAcquire(path, problem), nullptr);
  EXPECT_TRUE(portable::InstanceLock::IsHeld(path, problem)) << "asking does not take it away";

  first.reset();
  EXPECT_FALSE(portable::InstanceLock::IsHeld(path, problem));
  EXPECT_NE(portable::InstanceLock::TryAcquire(path, problem), nullptr);
  EXPECT_EQ(problem, "");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Copies started with different runtime folders on one display must find one lock: the folder
// is the user's own in /run/user where there is one, whatever XDG_RUNTIME_DIR says.
TEST_F(InstanceLockTest, PathNamesTheUserScopeAndNameWhateverTheRuntimeFolder) {
  const std::string user = std::to_string(getuid());
  struct stat runtime {};
  const bool hasRuntime = lstat(("/run/user/" + user).c_str(), &runtime) == 0 &&
                          S_ISDIR(runtime.st_mode) && runtime.st_uid == getuid();
  const std::string expected = hasRuntime
                                   ? "/run/user/" + user + "/tintflux-x11-local-1-we_.._x.lock"
                                   : "/tmp/tintflux-" + user + "/x11-local-1-we_.._x.lock";
  for (const char* folder :
       {"/run/user/1000", "/somewhere/else", "relative", static_cast<const char*>(nullptr)}) {
    RuntimeFolder set(folder);
    EXPECT_EQ(portable::InstanceLock::PathFor("we/../x", "x11-local-1"), expected)
        << (folder == nullptr ? "unset" : folder);
  }
}

// The lock's folder (in /tmp when there is no runtime folder) is made the user's own and closed to
// everyone else, whatever the umask.
TEST_F(InstanceLockTest, TheFolderIsMadeTheUsersOwn) {
  const fs::path made = folder / "made";
  const std::string lock = (made / "lock").string();
  const mode_t oldMask = umask(0);
  auto held = portable::InstanceLock::TryAcquire(lock, problem);
  umask(oldMask);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(problem, "");
  struct stat info {};
  ASSERT_EQ(lstat(made.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(portable::InstanceLock::IsHeld(lock, problem));
}

// Whatever the lock cannot trust holds nothing: the program runs, told why, and a lock file held
// there by someone else does not make it think another copy runs.
TEST_F(InstanceLockTest, WhatAnotherUserCouldPlantIsNeverTrusted) {
  struct Case {
    const char* what;
    bool needsRoot;
    std::string expected;  // the end of the problem
  };
  const fs::path link = folder / "link";
  const fs::path fifo = folder / "fifo";
  const fs::path theirs = folder / "theirs";
  const Case cases[] = {
      {"link", false, link.string() + ": Too many levels of symbolic links"},
      {"fifo", false, fifo.string() + ": not a file of the user's own"},
      {"theirs", true, theirs.string() + ": not a file of the user's own"},
  };
  fs::create_symlink(folder / "target", link);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::ofstream(theirs).put('x');
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(theirs.c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
  }
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    const std::string planted = (folder / c.what).string();
    // The planter holds it, as a running copy would.
    const int held = open(planted.c_str(), O_RDONLY | O_NONBLOCK);
    if (held >= 0) flock(held, LOCK_EX | LOCK_NB);
    problem.clear();
    EXPECT_FALSE(portable::InstanceLock::IsHeld(planted, problem)) << c.what;
    EXPECT_EQ(problem, c.expected);
    problem.clear();
    EXPECT_NE(portable::InstanceLock::TryAcquire(planted, problem), nullptr) << c.what;
    EXPECT_EQ(problem, c.expected);
    if (held >= 0) close(held);
  }
  EXPECT_FALSE(fs::exists(folder / "target")) << "the link was not followed";
}

TEST_F(InstanceLockTest, AFolderThatIsNotTheUsersOwnIsNeverTrusted) {
  const fs::path locks = folder / "locks";
  const std::string lock = (locks / "lock").string();
  struct Case {
    const char* what;
    mode_t mode;
    bool theirs;
    std::string expected;
  };
  const Case cases[] = {
      {"open to others", 0777, false, locks.string() + ": open to other users (mode 0777)"},
      {"readable by the group", 0750, false, locks.string() + ": open to other users (mode 0750)"},
      {"another user's", 0700, true, locks.string() + ": not a folder of the user's own"},
  };
  for (const Case& c : cases) {
    if (c.theirs && geteuid() != 0) continue;  // only root can give a folder away
    ASSERT_EQ(mkdir(locks.c_str(), c.mode), 0);
    ASSERT_EQ(chmod(locks.c_str(), c.mode), 0);
    if (c.theirs) {
      ASSERT_EQ(chown(locks.c_str(), OTHER_USER, OTHER_USER), 0);
    }
    problem.clear();
    EXPECT_NE(portable::InstanceLock::TryAcquire(lock, problem), nullptr) << c.what;
    EXPECT_EQ(problem, c.expected);
    problem.clear();
    EXPECT_FALSE(portable::InstanceLock::IsHeld(lock, problem)) << c.what;
    EXPECT_EQ(problem, c.expected);
    EXPECT_FALSE(fs::exists(lock)) << c.what << ": nothing is made in it";
    fs::remove(locks);
  }
  const fs::path link = folder / "linked";
  fs::create_symlink(folder, link);
  problem.clear();
  EXPECT_NE(portable::InstanceLock::TryAcquire((link / "lock").string(), problem), nullptr);
  EXPECT_EQ(problem, link.string() + ": not a folder of the user's own")
      << "a link is not a folder";
}

}  // namespace
