// Where an encoder's bytes go: a file being written, or memory. The first failure sticks, so an
// encoder can write on and ask once at the end.
#pragma once

#include <cstddef>

class PictureSink {
 public:
  // False once anything failed, this write or an earlier one; an empty write only asks.
  virtual bool Write(const void* data, std::size_t size) = 0;

 protected:
  ~PictureSink() = default;
};
