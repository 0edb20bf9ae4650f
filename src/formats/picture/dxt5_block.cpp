/*
 * Makes chosen pixels of a DXT5 block transparent by rewriting their alpha indices, leaving the
 * endpoints and the colour bytes as they were.
 */
#include "formats/picture/dxt5_block.h"

namespace quib {

namespace {

constexpr int kIndexBits = 3;
constexpr std::size_t kFirstIndexByte = 2;
constexpr int kPixels = 16;
// The alpha indices that give 0: in the six-value mode its own, in the eight-value mode the
// second endpoint's.
constexpr std::uint64_t kSixValueZero = 6;
constexpr std::uint64_t kSecondEndpoint = 1;

}  // namespace

std::optional<Dxt5Block> WithPixelsTransparent(const Dxt5Block& block, std::uint16_t pixels) {
  const unsigned char first = block[0], second = block[1];
  std::uint64_t zero = 0;
  // The order of the endpoints selects the mode, so they cannot be changed without altering how
  // the other pixels decode.
  if (first <= second) {
    zero = kSixValueZero;
  } else if (second == 0) {
    zero = kSecondEndpoint;
  } else {
    return std::nullopt;
  }
  std::uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) {
    // Gathers the indices into one 48-bit number, lowest byte first, because an index can straddle
    // bytes: pixel 5 takes bits 15 to 17.
    indices |= std::uint64_t{block[kFirstIndexByte + i]} << (8 * i);
  }
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    if ((pixels >> pixel & 1) == 0) continue;
    const int shift = pixel * kIndexBits;
    indices = (indices & ~(std::uint64_t{7} << shift)) | zero << shift;
  }
  Dxt5Block edited = block;
  for (int i = 0; i < 6; ++i) {
    edited[kFirstIndexByte + i] = static_cast<unsigned char>(indices >> (8 * i) & 0xFF);
  }
  return edited;
}

}  // namespace quib
