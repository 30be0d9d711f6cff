// A window's client area for the graphics tests: pixels in memory, filled with a colour no test
// draws, and a count of the changes it was told about.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/portable/gdi/gdi_objects.h"

class TestSurface : public portable::Surface {
 public:
  TestSurface(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, kFill) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::uint32_t* Pixels() override { return pixels_.data(); }
  void Changed() override { ++changes; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  static constexpr std::uint32_t kFill = 0x00ABCDEF;
  int changes = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};
