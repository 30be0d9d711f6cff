// The lock that running copies share: held by one holder at a time, seen by the others, and
// free again once its holder lets go.
#include "platform/portable/display/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  const fs::path folder =
      fs::temp_directory_path() / ("instance_lock_test_" + std::to_string(getpid()));
  const std::string path = (folder / "lock").string();
};

// flock locks belong to an open file, so two holders in one process stand for two copies.
TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainAfterwards) {
  EXPECT_FALSE(portable::InstanceLock::IsHeld(path));
  auto first = portable::InstanceLock::TryAcquire(path);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(portable::InstanceLock::IsHeld(path));
  EXPECT_EQ(portable::InstanceLock::TryAcquire(path), nullptr);
  EXPECT_TRUE(portable::InstanceLock::IsHeld(path)) << "asking does not take it away";

  first.reset();
  EXPECT_FALSE(portable::InstanceLock::IsHeld(path));
  EXPECT_NE(portable::InstanceLock::TryAcquire(path), nullptr);
}

TEST_F(InstanceLockTest, LockFileThatCannotBeOpenedNeverKeepsTheProgramFromStarting) {
  const std::string unreachable = (folder / "missing" / "lock").string();
  EXPECT_FALSE(portable::InstanceLock::IsHeld(unreachable));
  auto first = portable::InstanceLock::TryAcquire(unreachable);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(portable::InstanceLock::TryAcquire(unreachable), nullptr);
}

TEST_F(InstanceLockTest, PathNamesTheUserScopeAndNameInTheRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved == nullptr ? "" : saved;
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(portable::InstanceLock::PathFor("weaaaa", "x11-:1"),
            "/run/user/1000/tintflux-x11-_1-weaaaa.lock");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(portable::InstanceLock::PathFor("we/../x", "x11-:1"),
            "/tmp/tintflux-" + std::to_string(getuid()) + "-x11-_1-we_.._x.lock");
  if (saved != nullptr) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
