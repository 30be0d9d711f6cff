#include "formats/output_file.h"

OutputFile::OutputFile(const std::string& path)
    : file(std::fopen(path.c_str(), "wb")), failed(file == nullptr) {}

OutputFile::~OutputFile() {
  if (file != nullptr) std::fclose(file);
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!failed && std::fwrite(data, 1, size, file) != size) failed = true;
  return !failed;
}

bool OutputFile::Close() {
  if (file != nullptr && std::fclose(file) != 0) failed = true;
  file = nullptr;
  return !failed;
}
