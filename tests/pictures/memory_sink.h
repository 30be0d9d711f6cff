// A sink that keeps the bytes in memory, and can be made to fail after so many of them, as a
// full disk would.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "pictures/picture_sink.h"

struct MemorySink : PictureSink {
  std::vector<unsigned char> bytes;
  std::size_t room = std::numeric_limits<std::size_t>::max();
  bool failed = false;

  bool Write(const void* data, std::size_t size) override {
    if (failed || size > room - bytes.size()) {
      failed = true;
      return false;
    }
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return true;
  }
};
