/*
 * Feeds one report a run of failures, a success and a second run, then compares all it wrote to a
 * temporary file with the two lines expected.
 */
#include "app/save_failure_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "pictures/atomic_file.h"
#include "pictures/bmp_writer.h"

namespace {

std::string Said(std::FILE* stream) {
  // Nothing has moved the stream back since the last write, so its position is the length of the
  // text.
  std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  text.resize(std::fread(text.data(), 1, text.size(), stream));
  return text;
}

}  // namespace

// One line per run of failures, in the system's words or ours.
TEST(SaveFailureReport, SaysEachRunOfFailuresOnceWithItsReason) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  SaveFailureReport report(stream);
  report.Note("/dev/null", BmpWriter::WRITE_FAILED, NOT_A_REGULAR_FILE);
  report.Note("/dev/null", BmpWriter::WRITE_FAILED, NOT_A_REGULAR_FILE);
  // Code 0 ends the run, so the next failure is said again.
  report.Note("/dev/null", 0, 0);
  report.Note("/tmp/a b.bmp", BmpWriter::WRITE_FAILED, EFBIG);
  // The code and the reason both change, but without a success in between this adds no third line.
  report.Note("/tmp/a b.bmp", BmpWriter::OPEN_FAILED, ENOENT);
  EXPECT_EQ(Said(stream),
            "tintflux: cannot save the picture to /dev/null: not a regular file, left as it is\n"
            "tintflux: cannot save the picture to /tmp/a b.bmp: File too large\n");
  std::fclose(stream);
}
