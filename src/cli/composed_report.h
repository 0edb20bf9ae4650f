#pragma once

#include <string>
#include <vector>

#include "conversion/composed_glyphs.h"

namespace quibconv {

// add-glyphs' line on the letters composed from the game's own, after "composed: ": each letter,
// its base and its mark and where the mark came from, "č = c + ˇ (game's), Č = C + ˇ (game's,
// flattened), ď = d + ’ (font's)"; the first of many, then how many more.
std::string ComposedLettersText(const std::vector<quib::ComposedLetter>& composed);

// Its line on the letters drawn from the font file as their base is drawn anew, after "drawn
// from the font file, their base drawn anew: ": "č (c), ď (d)", as long.
std::string OnRedrawnText(const std::vector<quib::ComposedLetter>& letters);

}  // namespace quibconv
