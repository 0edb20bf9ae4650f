#pragma once

#include <algorithm>
#include <array>
#include <span>

namespace quib {

// The eight bytes every PNG file begins with.
inline constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                               '\r', '\n', 0x1A, '\n'};

// Whether bytes, a file's first ones, begin with the PNG signature.
inline bool StartsWithPngSignature(std::span<const unsigned char> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

}  // namespace quib
