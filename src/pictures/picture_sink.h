// A file written front to back whose every write and whose close are checked: the first failure
// sticks, so an encoder can write on and ask once at the end.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
 public:
  // Once `stop` is set, every further write fails: a long encoding gives up at its next write.
  explicit OutputFile(const std::string& path, const volatile std::sig_atomic_t* stop = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False once anything failed, the opening included.
  bool Write(const void* data, std::size_t size);
  // True when the file was opened, every byte written and the file closed.
  bool Close();

 private:
  std::FILE* file;
  const volatile std::sig_atomic_t* stop;
  bool failed;
};
