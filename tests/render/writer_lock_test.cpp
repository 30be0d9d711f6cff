// The lock files: one holder at a time, taken over only from a holder that is gone, and waited
// for by the runs that take turns to commit.
#include "render/writer_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

class WriterLockTest : public TemporaryFolderTest {
 protected:
  fs::path Path() const { return folder / "x.lock"; }
};

TEST_F(WriterLockTest, CreateTakesOnlyANewName) {
  const auto first = WriterLock::Create(Path());
  ASSERT_NE(first, nullptr);
  errno = 0;
  EXPECT_EQ(WriterLock::Create(Path()), nullptr);
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(WriterLockTest, OnlyALockWhoseHolderIsGoneCanBeTakenOver) {
  auto held = WriterLock::Create(Path());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(WriterLock::TakeOverAbandoned(Path()), nullptr) << "its holder is still there";
  held.reset();
  EXPECT_TRUE(fs::exists(Path())) << "letting go keeps the file";
  const auto taken = WriterLock::TakeOverAbandoned(Path());
  ASSERT_NE(taken, nullptr);
  taken->Remove();
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_EQ(WriterLock::TakeOverAbandoned(Path()), nullptr) << "nothing left to take over";
}

TEST_F(WriterLockTest, WaitRefusesWhatIsNoRegularFile) {
  fs::create_symlink(folder / "elsewhere", Path());
  EXPECT_EQ(WriterLock::Wait(Path()), nullptr);
  EXPECT_FALSE(fs::exists(folder / "elsewhere")) << "the link was not followed";
  fs::remove(Path());
  ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
  EXPECT_EQ(WriterLock::Wait(Path()), nullptr);
}

// The holder removes the file as it lets go; the waiter, which had opened the old one, must end
// up holding the file that is at the path, not the removed one.
TEST_F(WriterLockTest, WaitHoldsTheFileAtThePathOnceTheHolderHasGone) {
  auto held = WriterLock::Wait(Path());
  ASSERT_NE(held, nullptr);
  std::atomic<bool> taken{false};
  std::unique_ptr<WriterLock> waiter;
  std::thread other([&] {
    waiter = WriterLock::Wait(Path());
    taken = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(taken) << "taken while held";
  held->Remove();
  held.reset();
  other.join();
  ASSERT_NE(waiter, nullptr);
  EXPECT_TRUE(fs::exists(Path()));
  // Held: a third run can take it neither over nor by waiting without this one letting go.
  EXPECT_EQ(WriterLock::TakeOverAbandoned(Path()), nullptr);
}

}  // namespace
