/*
 * Does the rectangle arithmetic and pixel copying for RGBA pictures. Blit clips the target area
 * before it touches a pixel, and Cut is a Blit onto a new transparent picture, so rectangles may
 * reach outside a picture. PixelAt asserts its coordinates instead of clipping them.
 */
#include "formats/picture/pixels.h"

#include <algorithm>
#include <cstring>

#include "errors/errors.h"

namespace quib {

PixelRect PixelRect::ClippedTo(std::int64_t width, std::int64_t height) const {
  const auto within = [](std::int64_t value, std::int64_t side) {
    // A negative side counts as 0, since clamp needs its lower bound not to exceed its upper one.
    // A rectangle wholly outside ends with two equal edges and so is empty.
    return std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(side, 0));
  };
  return {within(left, width), within(top, height), within(right, width), within(bottom, height)};
}

PixelRect PixelRect::Joined(const PixelRect& other) const {
  if (other.Empty()) return *this;
  if (Empty()) return other;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

RgbaPicture TransparentPicture(std::uint32_t width, std::uint32_t height) {
  QUIB_ASSERT(width <= kLargestPictureSide && height <= kLargestPictureSide);
  return {width, height, std::vector<unsigned char>(std::size_t{width} * height * kPixelBytes)};
}

namespace {

std::size_t IndexOf(const RgbaPicture& picture, std::int64_t x, std::int64_t y) {
  QUIB_ASSERT(x >= 0 && y >= 0 && x < picture.width && y < picture.height);
  return (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * kPixelBytes;
}

}  // namespace

unsigned char* PixelAt(RgbaPicture& picture, std::int64_t x, std::int64_t y) {
  return &picture.pixels[IndexOf(picture, x, y)];
}

const unsigned char* PixelAt(const RgbaPicture& picture, std::int64_t x, std::int64_t y) {
  return &picture.pixels[IndexOf(picture, x, y)];
}

void Blit(const RgbaPicture& from, RgbaPicture& to, std::int64_t x, std::int64_t y) {
  QUIB_ASSERT(&from != &to);
  const PixelRect place = RectOf(from).Moved(x, y).ClippedTo(to.width, to.height);
  if (place.Empty()) return;
  const auto bytes = static_cast<std::size_t>(place.Width()) * kPixelBytes;
  for (std::int64_t row = place.top; row < place.bottom; ++row) {
    // Subtracting x and y leads back to the source: with x = -2, column 0 of the target takes
    // column 2.
    std::memcpy(PixelAt(to, place.left, row), PixelAt(from, place.left - x, row - y), bytes);
  }
}

RgbaPicture Cut(const RgbaPicture& picture, const PixelRect& rect) {
  // Comes before the casts below, which would turn a negative width into a huge one.
  if (rect.Empty()) return {};
  QUIB_ASSERT(rect.Width() <= kLargestPictureSide && rect.Height() <= kLargestPictureSide);
  RgbaPicture cut = TransparentPicture(static_cast<std::uint32_t>(rect.Width()),
                                       static_cast<std::uint32_t>(rect.Height()));
  // The negative offset brings the rectangle's corner to 0, 0 of the cut.
  Blit(picture, cut, -rect.left, -rect.top);
  return cut;
}

}  // namespace quib
