/*
 * Wraps a stdio file in which the first failure sticks: after a failed open, a short write or a
 * raised stop flag, Write and Close return false.
 */
#include "formats/output_file.h"

OutputFile::OutputFile(const std::string& path, const volatile std::sig_atomic_t* stop)
    : file(std::fopen(path.c_str(), "wb")), stop(stop), failed(file == nullptr) {}

OutputFile::~OutputFile() {
  if (file != nullptr) std::fclose(file);
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (stop != nullptr && *stop) failed = true;
  if (!failed && std::fwrite(data, 1, size, file) != size) failed = true;
  return !failed;
}

bool OutputFile::Close() {
  // Clearing the pointer afterwards keeps the destructor from closing the file twice.
  if (file != nullptr && std::fclose(file) != 0) failed = true;
  file = nullptr;
  return !failed;
}
