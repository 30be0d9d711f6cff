// Bytes written to a sink as base64 text (RFC 4648, with padding, no line breaks), a piece at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/picture_sink.h"

class Base64Output {
 public:
  explicit Base64Output(PictureSink& sink) : sink(sink) {}

  // False once a write to the sink failed.
  bool Put(const std::uint8_t* data, std::size_t size);
  // Writes what is left, padded; false when any write failed.
  bool Finish();

 private:
  bool Flush();

  PictureSink& sink;
  std::uint8_t pending[3] = {};
  int pendingCount = 0;
  std::string text;
};
