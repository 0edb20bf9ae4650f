#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quib {

// One pair of glyphs and what a text shaper adds between them, in font units.
struct GlyphPairKerning {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  std::int32_t units = 0;
};

// The horizontal kerning a font's `kern` table (its bytes) gives, as a list of pairs: both the
// Microsoft header (version 0) and Apple's (version 1). Subtables are taken as HarfBuzz applies
// them: cross-stream, vertical and variation subtables move nothing along the line; an override
// subtable sets aside those before it; the others add up; the last subtable's length is not
// trusted (fonts outgrow its 16 bits). Each pair listed once, in no particular order (its units
// may add up to 0), held in about 8 bytes a listed pair while they are added up.
// Empty for a table damaged anywhere, which a shaper does not apply; none when the kerning is
// not a list (a minimum subtable, or any format but 0), so it is seen only by shaping.
std::optional<std::vector<GlyphPairKerning>> ReadKernTable(std::span<const unsigned char> table);

}  // namespace quib
