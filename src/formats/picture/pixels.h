#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/picture/png_picture.h"

namespace quib {

// The bytes of one pixel of an RgbaPicture: red, green, blue, alpha.
inline constexpr std::size_t kPixelBytes = 4;

// A colour without its alpha: red, green, blue, as a pixel's first three bytes.
using RgbColour = std::array<unsigned char, 3>;

// A rectangle of pixels, [left, right) x [top, bottom), signed and wide enough for any sides a
// record states, so that it may lie partly or wholly outside a picture. Its coordinates are those
// its user takes them for: a texture's, or a glyph's from its pen and baseline.
struct PixelRect {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelRect&) const = default;

  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
  // Holds no pixel: no width or no height (or less).
  bool Empty() const { return right <= left || bottom <= top; }
  // Whether the two overlap; asked of rectangles that are not empty.
  bool SharesPixelsWith(const PixelRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  // The rectangle moved by dx across and dy down.
  PixelRect Moved(std::int64_t dx, std::int64_t dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  // The rectangle cut to [0, width) x [0, height): each edge clamped into it. Empty when the
  // rectangle lies outside, or was empty.
  PixelRect ClippedTo(std::int64_t width, std::int64_t height) const;
  // The smallest rectangle holding both; an empty one holds nothing and is left out.
  PixelRect Joined(const PixelRect& other) const;
};

// The whole of a picture.
inline PixelRect RectOf(const RgbaPicture& picture) {
  return {0, 0, picture.width, picture.height};
}

// A picture of width x height pixels, all transparent black. Requires each side at most
// kLargestPictureSide (asserted).
RgbaPicture TransparentPicture(std::uint32_t width, std::uint32_t height);

// The 4 bytes of the pixel at x, y. Requires x, y within the picture (asserted).
unsigned char* PixelAt(RgbaPicture& picture, std::int64_t x, std::int64_t y);
const unsigned char* PixelAt(const RgbaPicture& picture, std::int64_t x, std::int64_t y);

// The rectangle's pixels copied out of the picture: a picture of its size, transparent where it
// reaches outside; empty (0 x 0) for an empty rectangle. Requires each of its sides at most
// kLargestPictureSide (asserted).
RgbaPicture Cut(const RgbaPicture& picture, const PixelRect& rect);

// Copies from, its top left at x, y of to, over to's pixels; what falls outside to is left out.
// Requires two pictures, not one twice.
void Blit(const RgbaPicture& from, RgbaPicture& to, std::int64_t x, std::int64_t y);

}  // namespace quib
