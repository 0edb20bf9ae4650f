/*
 * Unpacks a row of PNG samples into 8-bit RGBA, pixel by pixel, with one branch for each colour
 * type. Callers ask SmallerThanRgba first, since ToRgba asserts it, and size the packed row with
 * RowBytes. That condition leaves 16-bit samples to plain grey alone, so the other branches read
 * whole bytes or, for palette indices, fewer bits.
 */
#include "formats/picture/png_picture_samples.h"

#include "errors/errors.h"

namespace quib {

namespace {

constexpr int kGrey = 0, kTruecolour = 2, kIndexed = 3, kGreyAlpha = 4;

unsigned Channels(int colour_type) {
  switch (colour_type) {
    case kTruecolour:
      return 3;
    case kGreyAlpha:
      return 2;
    case kGrey:
    case kIndexed:
      return 1;
    default:
      return 4;
  }
}

// The sample of pixel x in a row of samples narrower than a byte, first pixel in the high bits.
unsigned NarrowSample(std::span<const unsigned char> row, std::uint32_t x, int bit_depth) {
  const std::uint64_t bit = std::uint64_t{x} * static_cast<unsigned>(bit_depth);
  // At 2 bits, pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4.
  const unsigned shift = 8 - static_cast<unsigned>(bit_depth) - bit % 8;
  return (row[bit / 8] >> shift) & ((1u << bit_depth) - 1);
}

// A sample of fewer than 8 bits widened by repeating its bits, as 1 -> 255 and 2 (of 2 bits) ->
// 170: the same as scaling it to 255, for depths that divide 8.
unsigned char Widened(unsigned sample, int bit_depth) {
  return static_cast<unsigned char>(sample * 255 / ((1u << bit_depth) - 1));
}

}  // namespace

bool PngSamples::SmallerThanRgba(int colour_type, int bit_depth) {
  // 32 is the bits of an RGBA pixel: 8-bit truecolour (24) passes, 16-bit grey with alpha (32)
  // does not.
  return Channels(colour_type) * static_cast<unsigned>(bit_depth) < 32;
}

std::uint64_t PngSamples::RowBytes(std::uint32_t width) const {
  // Rounded up to whole bytes: 10 pixels of 1 bit take 2.
  return (std::uint64_t{width} * Channels(colour_type) * static_cast<unsigned>(bit_depth) + 7) / 8;
}

void PngSamples::ToRgba(std::span<const unsigned char> row, std::uint32_t width,
                        std::span<unsigned char> rgba) const {
  QUIB_ASSERT(SmallerThanRgba(colour_type, bit_depth));
  QUIB_ASSERT(row.size() >= RowBytes(width) && rgba.size() >= std::size_t{width} * 4);
  for (std::uint32_t x = 0; x < width; ++x) {
    unsigned char* pixel = &rgba[std::size_t{x} * 4];
    if (colour_type == kIndexed) {
      const unsigned entry = bit_depth == 8 ? row[x] : NarrowSample(row, x, bit_depth);
      // An index is at most 255 and the table has 256 entries, so none needs a range check.
      for (int c = 0; c < 4; ++c) pixel[c] = palette[entry][c];
    } else if (colour_type == kTruecolour) {  // 8 bits a sample
      const unsigned char* sample = &row[std::size_t{x} * 3];
      const bool clear = transparent && sample[0] == ((*transparent)[0] & 0xFF) &&
                         sample[1] == ((*transparent)[1] & 0xFF) &&
                         sample[2] == ((*transparent)[2] & 0xFF);
      pixel[0] = sample[0];
      pixel[1] = sample[1];
      pixel[2] = sample[2];
      pixel[3] = clear ? 0 : 255;
    } else if (colour_type == kGreyAlpha) {  // 8 bits a sample
      pixel[0] = pixel[1] = pixel[2] = row[std::size_t{x} * 2];
      pixel[3] = row[std::size_t{x} * 2 + 1];
    } else {  // grey
      unsigned sample = 0;
      unsigned char grey = 0;
      if (bit_depth == 16) {
        sample = unsigned{row[std::size_t{x} * 2]} << 8 | row[std::size_t{x} * 2 + 1];
        grey = static_cast<unsigned char>(sample >> 8);
      } else {
        sample = bit_depth == 8 ? row[x] : NarrowSample(row, x, bit_depth);
        grey = bit_depth == 8 ? static_cast<unsigned char>(sample) : Widened(sample, bit_depth);
      }
      pixel[0] = pixel[1] = pixel[2] = grey;
      // Compared before widening or cutting: with 0x1234 transparent, 0x1235 gives the same grey,
      // 0x12, but stays opaque.
      pixel[3] = transparent && (*transparent)[0] == sample ? 0 : 255;
    }
  }
}

}  // namespace quib
