// Says that the picture could not be saved: one line on the first failure, then nothing until a
// save has succeeded again, so that a viewer whose folder is full or taken does not flood the
// terminal on every key, yet never shows one picture while silently keeping another on disk.
#pragma once

#include <cstdio>

class SaveFailureReport {
 public:
  explicit SaveFailureReport(std::FILE* stream) : stream(stream) {}

  // `result` is BmpWriter::Save's; `reason` the errno it left on failure.
  void Note(const char* path, int result, int reason);

 private:
  std::FILE* stream;
  bool failing = false;
};
