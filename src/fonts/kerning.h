#pragma once

#include <span>
#include <vector>

#include "formats/container.h"

namespace quib {

// The kerning pairs among the characters (each one the font has), in whole pixels at
// pixel_size, as HarfBuzz applies the font's kerning: its GPOS pair adjustments, or its kern
// table when GPOS does not kern. A pair's amount is how far the second character moves from where
// the first's advance puts it; pairs of amount 0 are left out. In the order of the characters,
// first by first, then by second.
std::vector<KerningRecord> FindKerningPairs(std::span<const unsigned char> font_bytes,
                                            int pixel_size,
                                            const std::vector<char32_t>& characters);

}  // namespace quib
