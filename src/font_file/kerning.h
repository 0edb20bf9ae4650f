#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/container/container.h"

namespace quib {

// A font's kerning: the pairs it kerns, found by shaping them, and what its kern table lists,
// read without shaping where it can be.

// The kerning pairs among the characters (each one the font has), in whole pixels at
// pixel_size, as HarfBuzz applies the font's kerning: its GPOS pair adjustments, or its kern
// table when GPOS does not kern. A pair's amount is how far the second character moves from where
// the first's advance puts it; pairs of amount 0 are left out. In the order of the characters,
// first by first, then by second. A kern table that lists its pairs is read, not shaped, so the
// work grows with the pairs it holds. face_index: the face in a collection, 0 for a single font.
// Throws Exception when more than largest_count pairs would kern.
std::vector<KerningRecord> FindKerningPairs(std::span<const unsigned char> font_bytes,
                                            unsigned face_index, int pixel_size,
                                            const std::vector<char32_t>& characters,
                                            std::size_t largest_count);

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
