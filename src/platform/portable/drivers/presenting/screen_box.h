// A rectangle of screen pixels, [left, right) x [top, bottom); empty where it has no pixel.
#pragma once

#include <algorithm>

namespace portable {

struct ScreenBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return left >= right || top >= bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const ScreenBox&) const = default;

  // The smallest box holding both.
  ScreenBox Around(const ScreenBox& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }

  ScreenBox Within(const ScreenBox& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
};

}  // namespace portable
