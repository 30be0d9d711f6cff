// A paletted picture as plain memory, read once from an image so that encoders can take whole
// rows: one palette index per pixel, rows top first, and the colour table.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/graph.h"
#include "platform/win32.h"

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;  // row y starts at y * width
  std::vector<RGBQUAD> colors;

  const std::uint8_t* Row(int y) const {
    return indexes.data() + static_cast<std::size_t>(y) * width;
  }
};

// The 8-bit image's pixels and colour table, as its own operations report them.
IndexedPicture ReadIndexedPicture(Graph& image);
