#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quib {

// How a PNG stores its pixels (its colour type and depth, palette and transparent colour), for
// rows kept in the file's own form, big-endian, and turned into 8-bit RGBA one row at a time. The
// pixels come out as libspng's own decoding to RGBA gives them (no gamma, no significant bits):
// lower depths widened by repeating their bits, 16 bits cut to their high byte, the transparent
// colour given alpha 0, a palette index past the palette black and opaque.
struct PngSamples {
  int colour_type = 0;
  int bit_depth = 8;
  std::array<std::array<unsigned char, 4>, 256> palette{};  // RGBA, transparency applied
  // The transparent grey or red, green and blue, as the file gives them.
  std::optional<std::array<std::uint16_t, 3>> transparent;

  // Whether rows of this form are smaller held as they are than as RGBA.
  static bool SmallerThanRgba(int colour_type, int bit_depth);
  // The bytes of a row of width pixels in this form.
  std::uint64_t RowBytes(std::uint32_t width) const;
  // A row of width pixels, RowBytes(width) bytes, as width * 4 bytes of RGBA.
  void ToRgba(std::span<const unsigned char> row, std::uint32_t width,
              std::span<unsigned char> rgba) const;
};

}  // namespace quib
