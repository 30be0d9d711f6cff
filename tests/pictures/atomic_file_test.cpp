/*
 * Saves pictures to real files in a folder made for each test, then judges the outcome by the
 * file's content, errno and the names left in the folder. Marked and EncodeMark give each save its
 * own short text, and WritePicture carries it to the target. KillASave leaves an unfinished
 * temporary behind and NewName finds it, so that a later save can be checked for what it removes
 * and what it spares. Cases that need root or a private mount report that they were not checked
 * when the system refuses them.
 */
#include "pictures/atomic_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pictures/bmp_writer.h"
#include "pictures/picture_file.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so a comparison with the expected text fails instead of
// throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The order of a directory listing is unspecified; a set makes whole listings comparable, which is
// how a stray temporary shows up.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// An encoder that writes the text of the picture's first index, so that files tell saves apart.
bool EncodeMark(const IndexedPicture& picture, PictureSink& sink) {
  const std::string mark = "mark " + std::to_string(picture.indexes.at(0));
  return sink.Write(mark.data(), mark.size());
}

// The mark is stored in one byte, so only 0 to 255 come back unchanged in the file's text.
IndexedPicture Marked(int mark) {
  IndexedPicture picture;
  picture.width = picture.height = 1;
  picture.indexes = {static_cast<std::uint8_t>(mark)};
  picture.colors.resize(256);
  return picture;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so it needs a writable copy of the pattern that
  // ends in a null.
  void SetUp() override {
    const std::string pattern = (fs::temp_directory_path() / "atomic_file_test_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr) << std::strerror(errno);
    folder = buffer.data();
    path = (folder / "picture.bmp").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  bool Save(int mark, const std::string& target) {
    return WritePicture(target, Marked(mark), EncodeMark);
  }
  bool Save(int mark) { return Save(mark, path); }

  // A save of `target` killed part-way, as SIGKILL or a power cut would leave it.
  void KillASave(const std::string& target) {
    // The child dies before Commit, and SIGKILL cannot be caught, so no destructor gets to remove
    // the temporary. The assertions here end only this helper, not the calling test.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtomicFile file;
      if (file.Create(target)) {
        file.Write("partial", 7);
        raise(SIGKILL);
      }
      // Reached when Create fails. _exit keeps the child from running the parent's exit handlers,
      // and its normal exit makes the WIFSIGNALED check fail.
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save never got under way";
  }

  // The one name in the folder that was not there before.
  std::string NewName(const std::set<std::string>& before) {
    // Stays empty when nothing was added, which callers have to check for.
    std::string found;
    for (const std::string& name : Names(folder)) {
      if (before.count(name) == 0) found = name;
    }
    return found;
  }

  fs::path folder;
  std::string path;
};

}  // namespace

TEST_F(AtomicFileTest, NamesOfEveryLengthTheFileSystemTakesSave) {
  // Common Linux file systems take names of up to 255 bytes. A temporary named by lengthening the
  // target's name would fail at 255 with any suffix, at 250 with more than 5 characters and at 235
  // with more than 20.
  for (const std::size_t length :
       {std::size_t{1}, std::size_t{235}, std::size_t{250}, std::size_t{255}}) {
    const std::string target = (folder / std::string(length, 'n')).string();
    EXPECT_TRUE(Save(7, target)) << length << ": " << std::strerror(errno);
    EXPECT_EQ(ReadFile(target), "mark 7") << length;
    fs::remove(target);
  }
  // Each target has been removed by now, so anything still here would be a leftover temporary.
  EXPECT_TRUE(fs::is_empty(folder));
}

// A FIFO, a socket, a device or a folder at the picture's path stays exactly as it was.
TEST_F(AtomicFileTest, OnlyARegularFileALinkOrNothingIsReplaced) {
  struct Case {
    const char* what;
    // The errno value expected after the refused save. NOT_A_REGULAR_FILE travels through errno
    // like the system's codes, and FailureText turns it into words.
    int reason;
  };
  for (const Case& c : {Case{"fifo", NOT_A_REGULAR_FILE}, Case{"socket", NOT_A_REGULAR_FILE},
                        Case{"character device", NOT_A_REGULAR_FILE}, Case{"folder", EISDIR}}) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    int made = 0;
    int listening = -1;
    if (what == "fifo") made = mkfifo(path.c_str(), 0666);
    if (what == "folder") made = mkdir(path.c_str(), 0777);
    if (what == "character device") {
      made = mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3));
      // Nothing has been created at this point, so the next case still starts with a free path.
      // Errors other than EPERM go on to the assertion below.
      if (made != 0 && errno == EPERM) {
        std::cerr << "not checked for a character device: making one takes root\n";
        continue;
      }
    }
    if (what == "socket") {
      listening = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // sun_path is a small fixed array, and the strict comparison leaves room for the closing
      // null that strcpy adds.
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, path.c_str());
      // Binding a Unix socket is what creates its file at the path.
      made = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ASSERT_EQ(made, 0) << std::strerror(errno);
    struct stat before {};
    // lstat neither opens the file nor follows a link, so it returns at once even for a FIFO
    // without a reader.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    // Cleared so that a code left by an earlier call cannot pass for the reason of this save.
    errno = 0;
    EXPECT_FALSE(Save(1));
    EXPECT_EQ(errno, c.reason) << FailureText(errno);
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // The same inode shows that the object was not replaced by another of the same kind; the mode
    // also holds the file type.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(Names(folder), std::set<std::string>{"picture.bmp"}) << "no temporary left";

    // Closing a bound socket leaves its file in place, so the removal below is needed for this
    // case too.
    if (listening >= 0) close(listening);
    fs::remove(path);
    EXPECT_TRUE(Save(2)) << "the way is clear again";
    EXPECT_EQ(ReadFile(path), "mark 2");
    fs::remove(path);
  }
}

TEST_F(AtomicFileTest, TheViewersSaveSaysWhyInOneReason) {
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  Graph image;
  image.Initialize(8, 4, 4);
  errno = 0;
  // The return code says only that writing failed; the reason is left in errno for FailureText.
  // Its own code gets its own words, and a system code such as ENOSPC gets the text of strerror.
  EXPECT_EQ(BmpWriter().Save(path.c_str(), image), BmpWriter::WRITE_FAILED);
  EXPECT_STREQ(FailureText(errno), "not a regular file, left as it is");
  EXPECT_STREQ(FailureText(ENOSPC), std::strerror(ENOSPC));
}

TEST_F(AtomicFileTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  ASSERT_TRUE(Save(1));
  std::string previous;
  for (int kill = 0; kill < 2; ++kill) {
    // In the second round this listing already holds the first leftover, so NewName returns the
    // one made by the second kill.
    const std::set<std::string> before = Names(folder);
    KillASave(path);
    const std::string left = NewName(before);
    ASSERT_FALSE(left.empty()) << "the killed save left nothing to find";
    EXPECT_EQ(left.size(), 35u) << left;
    // The second killed save had already removed what the first one left.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"picture.bmp", left}));
    EXPECT_NE(left, previous);
    previous = left;
  }
  EXPECT_EQ(ReadFile(path), "mark 1") << "a killed save leaves the picture as it was";

  ASSERT_TRUE(Save(2));
  EXPECT_EQ(Names(folder), std::set<std::string>{"picture.bmp"});
  EXPECT_EQ(ReadFile(path), "mark 2");
}

// What the next save leaves alone, though it looks like what a killed save leaves: anything not
// a plain file of ours, the temporaries of another picture, and a save still under way.
TEST_F(AtomicFileTest, TheNextSaveRemovesNothingButAbandonedTemporariesOfItsOwn) {
  const fs::path victim = folder / "victim";
  std::ofstream(victim) << "precious";
  struct Case {
    const char* what;
    std::string killed;  // the picture whose save is killed
  };
  const std::string other = (folder / "other.bmp").string();
  // Each case kills a real save to get a genuine temporary name, then puts something else under
  // that name. The last case keeps the leftover but saves a different picture.
  for (const Case& c :
       {Case{"link to a victim", path}, Case{"second name of a victim", path}, Case{"fifo", path},
        Case{"another user's file", path}, Case{"another picture's", other}}) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "another user's file" && geteuid() != 0) {
      std::cerr << "not checked for another user's file: giving one away takes root\n";
      continue;
    }
    const std::set<std::string> before = Names(folder);
    KillASave(c.killed);
    const fs::path left = folder / NewName(before);
    if (what == "link to a victim") {
      fs::remove(left);
      fs::create_symlink(victim, left);
    } else if (what == "second name of a victim") {
      fs::remove(left);
      // A hard link is itself a regular file of this user, unlike the symbolic link above, but its
      // link count is 2.
      fs::create_hard_link(victim, left);
    } else if (what == "fifo") {
      fs::remove(left);
      ASSERT_EQ(mkfifo(left.c_str(), 0666), 0);
    } else if (what == "another user's file") {
      // Only root gets here, so the user id 65534 is a different owner from the one running the
      // next save.
      ASSERT_EQ(chown(left.c_str(), 65534, 65534), 0) << std::strerror(errno);
    }
    struct stat planted {};
    ASSERT_EQ(lstat(left.c_str(), &planted), 0);

    ASSERT_TRUE(Save(3)) << std::strerror(errno);
    struct stat now {};
    ASSERT_EQ(lstat(left.c_str(), &now), 0) << "removed";
    // Comparing inodes also catches a file that was removed and made again under the same name.
    EXPECT_EQ(now.st_ino, planted.st_ino);
    EXPECT_EQ(ReadFile(victim), "precious");
    fs::remove(left);
  }
}

TEST_F(AtomicFileTest, ASaveUnderWayInAnotherProcessIsLeftToFinish) {
  // The two pipes fix the order: the child creates its temporary and reports, the parent saves in
  // the meantime, and only then is the child told to write and commit.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile file;
    char go = 0;
    const bool created = file.Create(path);
    // The read blocks until the parent sends its byte, which keeps the temporary open and
    // uncommitted throughout the parent's save.
    if (write(toParent[1], created ? "c" : "f", 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(2);
    _exit(created && file.Write("theirs", 6) && file.Commit() ? 0 : 1);
  }
  char created = 0;
  ASSERT_EQ(read(toParent[0], &created, 1), 1);
  EXPECT_EQ(created, 'c');
  // Taken after the child's report, so it includes the temporary that the parent's save must
  // spare.
  const std::set<std::string> during = Names(folder);
  EXPECT_TRUE(Save(4)) << std::strerror(errno);
  EXPECT_EQ(ReadFile(path), "mark 4");
  for (const std::string& name : during) EXPECT_TRUE(fs::exists(folder / name)) << name;

  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other save failed";
  // The child commits last, so its text replaces "mark 4".
  EXPECT_EQ(ReadFile(path), "theirs");
  EXPECT_EQ(Names(folder), std::set<std::string>{"picture.bmp"});
  for (const int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(AtomicFileTest, AStoppedOrFailingEncoderLeavesTheOldFile) {
  ASSERT_TRUE(Save(5));
  // The type a signal handler may set. It is already 1 here, so the save is stopped from the start
  // and reports EINTR.
  const volatile std::sig_atomic_t stop = 1;
  errno = 0;
  EXPECT_FALSE(WritePicture(path, Marked(6), EncodeMark, &stop));
  EXPECT_EQ(errno, EINTR);
  // Fails without setting errno; with errno cleared beforehand, the save has to supply EIO itself.
  const auto refuses = [](const IndexedPicture&, PictureSink&) { return false; };
  errno = 0;
  EXPECT_FALSE(WritePicture(path, Marked(6), refuses));
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(ReadFile(path), "mark 5");
  EXPECT_EQ(Names(folder), std::set<std::string>{"picture.bmp"});
}

// A real full file system: a small one mounted in a private mount namespace of a child process.
TEST_F(AtomicFileTest, AFullFolderKeepsTheOldPictureAndNoTemporary) {
  const fs::path small = folder / "small";
  fs::create_directory(small);
  const std::string target = (small / "picture.bmp").string();
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The mount is made in a child because unshare changes the calling process, and the namespace
  // goes away with it. The child sends its findings as text, since a failed assertion there would
  // not reach the parent's test result.
  if (child == 0) {
    close(report[0]);
    std::string result;
    // The mounts are made private before tmpfs is added, otherwise the new mount could spread to
    // the parent's namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
      result = std::string("skip: no private mount of a small file system (") +
               std::strerror(errno) + ")";
    } else {
      Graph image;
      image.Initialize(8, 32, 32);
      const bool first = BmpWriter().Save(target.c_str(), image) == 0;
      // With 4 KiB pages, 64 KiB is 16 pages: the first picture takes one and the filler 15. The
      // temporary stream closes at the end of the statement, so the filler is written before the
      // next save.
      std::ofstream(small / "filler") << std::string(60 * 1024, 'f');
      image.Initialize(8, 320, 240);
      const int code = BmpWriter().Save(target.c_str(), image);
      // Copied at once, because the directory listing and other calls below may change errno.
      const int reason = errno;
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(small)) names.insert(entry.path().filename());
      result = std::to_string(first) + " " + std::to_string(code) + " " + std::strerror(reason) +
               " " + std::to_string(fs::file_size(target)) + " " + std::to_string(names.size());
    }
    const bool sent =
        write(report[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    _exit(sent ? 0 : 1);
  }
  // The parent's own copy of the write end must be closed, or the read loop would never see the
  // end of the data.
  close(report[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  close(report[0]);
  waitpid(child, nullptr, 0);
  if (result.starts_with("skip")) GTEST_SKIP() << result;
  // The first save made a 32 x 32 picture: 1,078 + 1,024 bytes. The folder holds it and the filler.
  EXPECT_EQ(result, "1 6 " + std::string(std::strerror(ENOSPC)) + " 2102 2");
}
