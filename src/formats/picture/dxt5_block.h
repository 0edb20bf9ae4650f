#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quib {

// One DXT5 block: two alpha endpoints, sixteen 3-bit alpha indices, then the colour block.
using Dxt5Block = std::array<unsigned char, 16>;

// The block with the pixels given made fully transparent and every other pixel decoding as it
// did, colours included: only the given pixels' alpha indices change, to the one that gives 0
// (index 6 of the six-value mode, when the first endpoint is not above the second; else index 1
// when the second endpoint is 0). Empty when neither mode gives a 0. pixels holds a bit a pixel,
// row by row from the top left (bit 0).
std::optional<Dxt5Block> WithPixelsTransparent(const Dxt5Block& block, std::uint16_t pixels);

}  // namespace quib
