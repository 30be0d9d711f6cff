/*
 * Saves small images through one writer into a scratch folder, then checks the bytes on disk, the
 * return codes, errno, the permissions and what else the folder holds. Saved files are read back
 * as raw bytes and little-endian numbers, so the expected values are worked out by hand and do not
 * come from the writer. Tests that must act during a save derive from Graph and override GetPixel,
 * which is called while the temporary file exists. Tests that change process-wide state, such as
 * the umask or the file-size limit, put it back before they check the outcome.
 */
#include "pictures/bmp_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "imaging/buffered_graph.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size or
// use at() before they index. Stream-buffer iterators pass every byte through, whitespace
// included.
std::vector<BYTE> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by folding in its bytes from the last to the first. The bytes 36 30
// 01 00 (hex) become 0x13036, which is 77878. A size above 4 would overflow the unsigned, and at()
// throws if the file is too short.
unsigned Field(const std::vector<BYTE>& file, std::size_t offset, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | file.at(offset + i);
  return value;
}

// Entry i is blue i, green 255 - i, red 3i.
struct Humps : Palette {
  Humps() : Palette(256) {
    for (int i = 0; i < 256; ++i) {
      // RGBQUAD lists blue, green, red, reserved in that order. The cast wraps red modulo 256:
      // entry 100 gets 300 - 256 = 44.
      Set(i, {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0});
    }
  }
};

// Index (x + 2y) & 0xFF at every pixel: no two neighbouring rows or columns are alike.
void DrawRamp(Graph& image) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    // The sum is passed unmasked and the tests expect its low byte in the file: pixel (0, 239) is
    // drawn with 478 and stored as 222.
    for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, x + 2 * y);
  }
}

class BmpWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so two tests of this fixture never share one, even
    // when run side by side.
    folder =
        fs::temp_directory_path() /
        ("bmp_writer_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, because several tests check everything the
    // folder contains. A folder that does not exist is no error here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "picture.bmp").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  // Only the finished picture is ever left in the folder.
  void ExpectOnlyThePicture() {
    // An empty folder passes too, so a test that needs the picture to exist must also read it.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename(), "picture.bmp");
    }
  }

  fs::path folder;
  std::string path;
  BmpWriter writer;
};

}  // namespace

// A half goes towards minus infinity, not towards zero: 2.5 gives 2 but -2.5 gives -3. The first
// result, 2835, is also the value expected in the header at offsets 38 and 42.
TEST(BmpWriterRounding, HalvesGoDown) {
  EXPECT_EQ(BmpWriter::RoundNearest(2834.6456692913384), 2835.0);
  EXPECT_EQ(BmpWriter::RoundNearest(2.5), 2.0);
  EXPECT_EQ(BmpWriter::RoundNearest(-2.5), -3.0);
  EXPECT_EQ(BmpWriter::RoundNearest(2.6), 3.0);
  EXPECT_EQ(BmpWriter::RoundNearest(-7.0), -7.0);
}

TEST_F(BmpWriterTest, WritesTheProgramsPictureFieldByField) {
  BufferedGraph image;
  image.Initialize(8, 320, 240);
  DrawRamp(image);
  image.SetPalette(Humps());
  // Present fixes what Save must write. The ramp puts 0 at the top-left pixel and the next line
  // draws 1 there, so the two states can be told apart in the file.
  image.Present();
  image.SetPixel(0, 0, 1);  // drawn after Present: not in the file

  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  const std::vector<BYTE> file = ReadFile(path);
  // 14 bytes of file header, 40 of info header, 256 * 4 of colour table and 320 * 240 of pixels
  // make 77878.
  ASSERT_EQ(file.size(), 77878u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct Expected {
    std::size_t offset;
    int size;
    unsigned value;
  };
  // Each row is offset, width in bytes, expected value. The pixels start at 14 + 40 + 1024 = 1078,
  // the value expected at offset 10.
  const Expected fields[] = {
      {2, 4, 77878}, {6, 2, 0},     {8, 2, 0},     {10, 4, 1078}, {14, 4, 40},
      {18, 4, 320},  {22, 4, 240},  {26, 2, 1},    {28, 2, 8},    {30, 4, 0},
      {34, 4, 0},    {38, 4, 2835}, {42, 4, 2835}, {46, 4, 256},  {50, 4, 0},
  };
  for (const Expected& f : fields) EXPECT_EQ(Field(file, f.offset, f.size), f.value) << f.offset;

  for (int i = 0; i < 256; ++i) {
    // The colour table follows both headers, at 14 + 40 = 54, with four bytes an entry.
    const std::size_t at = 54 + 4 * i;
    EXPECT_EQ(file[at], i);
    EXPECT_EQ(file[at + 1], 255 - i);
    EXPECT_EQ(file[at + 2], (i * 3) & 0xFF);
    EXPECT_EQ(file[at + 3], 0);
  }
  // The first row in the file is the picture's bottom row.
  EXPECT_EQ(file[1078], (0 + 2 * 239) & 0xFF);
  EXPECT_EQ(file[1078 + 5], (5 + 2 * 239) & 0xFF);
  // The top row is stored last, so it starts one 320-byte row before the end. A 1 here would mean
  // the pixel drawn after Present got in.
  EXPECT_EQ(file[77878 - 320], 0) << "top-left pixel as presented";
  EXPECT_EQ(file[77877], 319 & 0xFF) << "top-right pixel";
  ExpectOnlyThePicture();
}

// Rows are padded to a multiple of four bytes: three 8-bit pixels take 3 bytes and become 4, three
// 24-bit pixels take 9 and become 12.
TEST_F(BmpWriterTest, PadsRowsOfOddWidths) {
  struct Case {
    int bitCount, stride;
  };
  for (const Case& c : {Case{8, 4}, Case{24, 12}}) {
    Graph image;
    image.Initialize(c.bitCount, 3, 2);
    for (int x = 0; x < 3; ++x) {
      for (int y = 0; y < 2; ++y) {
        if (c.bitCount == 8) {
          // The values are never zero, so a pixel cannot be mistaken for padding. The bottom row,
          // y = 1, holds 11, 12, 13.
          image.SetPixel(x, y, 10 * y + x + 1);
        } else {
          image.SetPixel(x, y, RGBQUAD{BYTE(x + 1), BYTE(y + 1), 0xEE, 0});
        }
      }
    }
    ASSERT_EQ(writer.Save(path.c_str(), image), 0);
    const std::vector<BYTE> file = ReadFile(path);
    // Both depths start their pixels at 1078, since the 24-bit file has a 256-entry table as well.
    // The sizes are 1086 and 1102.
    ASSERT_EQ(file.size(), 1078u + 2u * c.stride) << c.bitCount;
    EXPECT_EQ(Field(file, 2, 4), file.size());
    const BYTE* bottom = file.data() + 1078;
    const BYTE* top = bottom + c.stride;
    if (c.bitCount == 8) {
      EXPECT_EQ(std::vector<BYTE>(bottom, top), (std::vector<BYTE>{11, 12, 13, 0}));
      EXPECT_EQ(std::vector<BYTE>(top, top + 4), (std::vector<BYTE>{1, 2, 3, 0}));
    } else {
      EXPECT_EQ(std::vector<BYTE>(bottom, top),
                (std::vector<BYTE>{1, 2, 0xEE, 2, 2, 0xEE, 3, 2, 0xEE, 0, 0, 0}));
      EXPECT_EQ(top[0], 1);
      EXPECT_EQ(top[1], 1);
    }
  }
}

TEST_F(BmpWriterTest, TwentyFourBitImagesCarryTheirCachedTable) {
  Graph image;
  image.Initialize(24, 2, 2);
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  std::vector<BYTE> file = ReadFile(path);
  EXPECT_EQ(Field(file, 10, 4), 1078u);
  EXPECT_EQ(Field(file, 46, 4), 256u);
  EXPECT_EQ(Field(file, 28, 2), 24u);

  // A shorter palette must move the pixels up: 16 entries take 64 bytes, so they start at 118. Two
  // 24-bit pixels make 6 bytes, padded to 8, for each of the two rows.
  Palette sixteen(16);
  image.SetPalette(sixteen);
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  file = ReadFile(path);
  EXPECT_EQ(Field(file, 10, 4), 54u + 64u);
  EXPECT_EQ(Field(file, 46, 4), 16u);
  EXPECT_EQ(file.size(), 54u + 64u + 2u * 8u);
}

TEST_F(BmpWriterTest, SavingAgainLeavesTheSecondPicture) {
  Graph image;
  image.Initialize(8, 4, 4);
  // Row 3 is the bottom one of four, so this pixel is the first byte after the table, at 1078.
  image.SetPixel(0, 3, 1);
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  image.SetPixel(0, 3, 2);
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  EXPECT_EQ(ReadFile(path).at(1078), 2);
  ExpectOnlyThePicture();
}

TEST_F(BmpWriterTest, AMissingFolderReturnsFiveAndWritesNothing) {
  Graph image;
  image.Initialize(8, 4, 4);
  const std::string missing = (folder / "no such folder" / "picture.bmp").string();
  EXPECT_EQ(writer.Save(missing.c_str(), image), BmpWriter::OPEN_FAILED);
  EXPECT_EQ(BmpWriter::OPEN_FAILED, 5);
  EXPECT_FALSE(fs::exists(folder / "no such folder"));
  EXPECT_EQ(writer.Save(path.c_str(), image), 0) << "the writer can be used again";
}

TEST_F(BmpWriterTest, AFailedWriteKeepsThePreviousPicture) {
  Graph image;
  image.Initialize(8, 320, 240);
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);
  const std::vector<BYTE> previous = ReadFile(path);

  // Makes the second picture differ from the first, so that the comparison at the end shows which
  // of them is on disk.
  DrawRamp(image);
  // A file-size limit makes the writes fail part-way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
  // limit fails with EFBIG instead.
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Less than the 77878 bytes of the file, but enough for the headers, the table and 59 rows, so
  // the failure comes among the pixels. Only the soft limit is lowered, which lets an ordinary
  // user raise it again.
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = writer.Save(path.c_str(), image);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, BmpWriter::WRITE_FAILED);
  // Depends on errno surviving from Save through the two restoring calls; a failing call added
  // between them could overwrite it.
  EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
  EXPECT_EQ(ReadFile(path), previous);
  ExpectOnlyThePicture();
}

TEST_F(BmpWriterTest, AnImageThatThrowsLeavesNoTemporaryBehind) {
  struct Broken : Graph {
    // Save reaches this through the virtual call, so the exception starts in the middle of the
    // encoding.
    void GetPixel(int, int, int&) override { throw "broken"; }
  } image;
  image.Initialize(8, 4, 4);
  try {
    writer.Save(path.c_str(), image);
    ADD_FAILURE() << "the image's error should reach the caller";
  } catch (const char* message) {
    EXPECT_STREQ(message, "broken");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(folder));
}

// Whatever another user left at the names a save might use is never opened: not a link to a
// victim, not a FIFO (which would block the save for good), not a file of theirs. A link at the
// target itself is replaced, never followed.
TEST_F(BmpWriterTest, NeverOpensWhatSitsBesideOrAtTheTarget) {
  const fs::path victim = folder / "victim";
  const fs::path fixedTemporary = path + ".tmp";
  struct Planted {
    const char* what;
    fs::path where;
  };
  for (const Planted& planted : {Planted{"link", fixedTemporary}, Planted{"fifo", fixedTemporary},
                                 Planted{"file", fixedTemporary}, Planted{"link", path}}) {
    SCOPED_TRACE(std::string(planted.what) + " at " + planted.where.filename().string());
    // The cases reuse the same names, so each must start without the link, FIFO or file of the one
    // before.
    fs::remove_all(folder);
    fs::create_directories(folder);
    { std::ofstream(victim) << "precious"; }
    const std::string what = planted.what;
    if (what == "link") fs::create_symlink(victim, planted.where);
    if (what == "fifo") {
      ASSERT_EQ(mkfifo(planted.where.c_str(), 0666), 0);
    }
    if (what == "file") {
      std::ofstream(planted.where) << "theirs";
    }

    Graph image;
    image.Initialize(8, 4, 4);
    ASSERT_EQ(writer.Save(path.c_str(), image), 0);
    EXPECT_EQ(ReadFile(victim), (std::vector<BYTE>{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    // symlink_status does not follow links, so a link still standing at the target would fail this
    // even if it led to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(ReadFile(path).size(), 1078u + 16u);
    // The last case plants its link at the target, which the save replaces; only the others have
    // something beside it that must survive.
    if (planted.where == fixedTemporary) {
      EXPECT_EQ(fs::symlink_status(fixedTemporary).type(), what == "link" ? fs::file_type::symlink
                                                           : what == "fifo"
                                                               ? fs::file_type::fifo
                                                               : fs::file_type::regular);
      if (what == "file") {
        EXPECT_EQ(ReadFile(fixedTemporary).size(), 6u);
      }
    }
  }
}

// The temporary lies beside the target, under a name no one could have prepared for, and as
// short whatever the picture is called.
TEST_F(BmpWriterTest, EverySaveWritesAFreshTemporaryBesideTheTarget) {
  struct Watching : Graph {
    fs::path folder;
    std::set<fs::path> seen;
    void GetPixel(int x, int y, int& index) override {
      for (const auto& entry : fs::directory_iterator(folder)) {
        // From the second save on, the earlier picture is already at the target and must not count
        // as a temporary. The set merges the repeated sightings made during one save.
        if (entry.path() != target) seen.insert(entry.path().filename());
      }
      Graph::GetPixel(x, y, index);
    }
    fs::path target;
  } image;
  image.folder = folder;
  image.Initialize(8, 4, 4);
  for (const std::string& name : {std::string("picture.bmp"), std::string(200, 'p')}) {
    image.target = folder / name;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.Save(image.target.c_str(), image), 0);
    // The next name changes the target, so this picture would then be counted as a temporary if it
    // stayed.
    fs::remove(image.target);
  }
  // Two names with three saves each make 6. A temporary name used twice would merge in the set and
  // give fewer.
  ASSERT_EQ(image.seen.size(), 6u) << "one temporary per save, each under its own name";
  for (const fs::path& name : image.seen) {
    EXPECT_TRUE(name.string().starts_with(".tintflux-")) << name;
    // The same length is required for an 11-character and a 200-character picture name, so the
    // target's name cannot be part of it.
    EXPECT_EQ(name.string().size(), 35u) << name;
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(BmpWriterTest, ThePictureGetsThePermissionsOfANewFile) {
  Graph image;
  image.Initialize(8, 4, 4);
  // The masks give 0644, 0666 and 0600. From the second round on the save replaces an existing
  // picture, whose old permissions must not carry over.
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    const mode_t old = umask(mask);
    const int result = writer.Save(path.c_str(), image);
    // Restored before the assertion, which would otherwise leave the test with the changed mask
    // when it fails.
    umask(old);
    ASSERT_EQ(result, 0);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

// The caller says why a save failed from errno; the old picture and the folder stay as they were.
TEST_F(BmpWriterTest, AFailedSaveSaysWhy) {
  Graph image;
  image.Initialize(8, 4, 4);
  struct Case {
    const char* what;
    std::string target;
    int code;
    int reason;
  };
  fs::create_directory(folder / "a folder");
  // A file inside makes the folder impossible to replace as an empty one could be, and shows
  // afterwards that its contents were kept.
  std::ofstream(folder / "a folder" / "inside") << "kept";
  std::vector<Case> cases = {
      {"missing folder", (folder / "missing" / "x.bmp").string(), BmpWriter::OPEN_FAILED, ENOENT},
      {"folder at the path", (folder / "a folder").string(), BmpWriter::WRITE_FAILED, EISDIR},
  };
  // Root is not held back by permission bits, so this case would succeed there. The expected
  // folder listing below makes the same distinction.
  if (geteuid() != 0) {
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"folder without write permission", (folder / "locked" / "x.bmp").string(),
                     BmpWriter::OPEN_FAILED, EACCES});
  }
  for (const Case& c : cases) {
    // Keeps the reason of an earlier case from passing as this one's.
    errno = 0;
    EXPECT_EQ(writer.Save(c.target.c_str(), image), c.code) << c.what;
    EXPECT_EQ(errno, c.reason) << c.what << ": " << std::strerror(errno);
  }
  EXPECT_EQ(ReadFile(folder / "a folder" / "inside").size(), 4u);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  // Directory iteration has no guaranteed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (geteuid() != 0 ? std::vector<std::string>{"a folder", "locked"}
                                  : std::vector<std::string>{"a folder"}))
      << "no temporary left behind";
  // Write permission lets TearDown remove the folder even if a file was left inside it.
  if (geteuid() != 0) fs::permissions(folder / "locked", fs::perms::owner_all);
}

// ImageMagick stands for every other reader: it must see the same size, depth and colours.
TEST_F(BmpWriterTest, OpensInAnIndependentReader) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  Graph image;
  image.Initialize(8, 5, 3);
  image.SetPalette(Humps());
  image.SetPixel(4, 0, 7);  // top-right: blue 7, green 248, red 21
  image.SetPixel(0, 2, 2);  // bottom-left: blue 2, green 253, red 6
  ASSERT_EQ(writer.Save(path.c_str(), image), 0);

  const std::string command =
      "convert '" + path + "' -format '%w %h %[bit-depth] %[pixel:p{4,0}] %[pixel:p{0,2}]' info:";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  // The zeroed buffer keeps its last byte free, and only the n bytes read are compared. The format
  // ends without a newline, so the text must match exactly.
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(buffer, n), "5 3 8 srgb(21,248,7) srgb(6,253,2)");
}
