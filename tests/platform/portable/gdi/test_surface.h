// A window's client area for the graphics tests: pixels in memory, filled with a colour no test
// draws, the count of the changes it was told about and the last one's area.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/portable/gdi/gdi_objects.h"

class TestSurface : public portable::Surface {
 public:
  TestSurface(int width, int height)
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, FILL) {}
  int Width() const override { return width; }
  int Height() const override { return height; }
  std::uint32_t* Storage() override { return pixels.data(); }
  void Changed(const RECT& area) override {
    ++changes;
    changed = area;
  }
  bool CanBeSeen() const override { return seen; }
  // The last change's area as {left, top, right, bottom}.
  std::array<LONG, 4> ChangedEdges() const {
    return {changed.left, changed.top, changed.right, changed.bottom};
  }
  // The pixel as it is stored, without a transfer that waits to be expanded.
  std::uint32_t Stored(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  // The pixel as the window would show it now.
  std::uint32_t At(int x, int y) { return Pixels()[static_cast<std::size_t>(y) * width + x]; }

  static constexpr std::uint32_t FILL = 0x00ABCDEF;
  int changes = 0;
  RECT changed{};
  bool seen = true;

 private:
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};
