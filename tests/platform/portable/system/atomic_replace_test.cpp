// What the atomic replace adds below the picture files' own tests (tests/pictures): the folder's
// whole sweep of killed writers' temporaries, and the abandon of every replace in progress by a
// process about to end.
#include "platform/portable/system/atomic_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "platform/portable/system/temporary_name.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test leaves files in a real folder, acts on it through the opened handle and then compares
// the complete listing, which shows at once what went and what stayed. The listing is read from
// disk on every call. The sweep runs in the test's own process, while the abandon runs in a forked
// child whose exit status and leftover files the parent checks.
class AtomicReplaceTest : public OpenedFolderTest {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
};

TEST_F(AtomicReplaceTest, TheFolderSweepRemovesOnlyKilledWritersTemporariesOfOurOwn) {
  const std::string killed = portable::NewTemporaryName("press-030.bmp");
  const std::string live = portable::NewTemporaryName("press-031.bmp");
  const std::string linked = portable::NewTemporaryName("press-032.bmp");
  WriteFile(folder / killed, "partial");
  WriteFile(folder / live, "being written");
  WriteFile(folder / "elsewhere", "kept");
  fs::create_symlink(folder / "elsewhere", folder / linked);
  WriteFile(folder / ".tintflux-nothex!-0123456789abcdef", "not of the form");
  WriteFile(folder / "press-001.bmp", "a picture");
  // A flock belongs to the open file, so this one counts against another open even in the same
  // process. It marks the writer as alive and must last until the sweep is over; closing holder
  // ends it.
  const int holder = open((folder / live).c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  portable::RemoveAbandonedTemporaries(*opened);

  // Only killed is gone: linked has a temporary's name too, but it is a symbolic link.
  EXPECT_EQ(Names(), (std::set<std::string>{live, linked, "elsewhere", "press-001.bmp",
                                            ".tintflux-nothex!-0123456789abcdef"}));
  EXPECT_EQ(ReadFile(folder / "elsewhere"), "kept");
  close(holder);
}

TEST_F(AtomicReplaceTest, AbandoningEveryReplaceRemovesTheTemporaryAndKeepsTheTarget) {
  WriteFile(folder / "picture.bmp", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit on every path, so TearDown never runs in it and the folder stays for
  // the parent. Status 1 means the replace could not be started, 2 that something besides the
  // picture was left.
  if (child == 0) {
    portable::AtomicReplace replace;
    if (!replace.Create(*opened, "picture.bmp") || !replace.Write("new", 3)) _exit(1);
    portable::AbandonEveryReplace();
    _exit(fs::is_empty(folder) || Names() == std::set<std::string>{"picture.bmp"} ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Names(), std::set<std::string>{"picture.bmp"});
  EXPECT_EQ(ReadFile(folder / "picture.bmp"), "old");
}

}  // namespace
