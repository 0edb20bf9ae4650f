#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "formats/container/container.h"

namespace quib {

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

}  // namespace quib
