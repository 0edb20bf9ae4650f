#pragma once

#include <cstdint>

namespace quib {

// A rectangle of a texture's pixels: [left, right) x [top, bottom), wide enough for any sides a
// record states.
struct PixelArea {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelArea&) const = default;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool SharesPixelsWith(const PixelArea& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

}  // namespace quib
