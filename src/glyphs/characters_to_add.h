#pragma once

#include <vector>

#include "glyphs/add_glyphs.h"
#include "glyphs/hand_drawn_glyph.h"

namespace quib {

// What becomes of the characters asked for in a game's font, whichever front end asks.
struct CharactersToAdd {
  std::vector<char32_t> from_font;      // drawn or composed from the font file: sorted, each once
  std::vector<char32_t> already_there;  // the game has them and keeps them as they are
};

// Sorts asked (sorted, each once) by what the game has: a character the game has is left as it
// is, unless replaced names it, when it is drawn anew; replaced's characters are drawn whether
// asked or not; a character a picture of hand_drawn gives is neither drawn nor left.
CharactersToAdd SortCharactersToAdd(const GameFont& game, const std::vector<char32_t>& asked,
                                    const std::vector<char32_t>& replaced,
                                    const std::vector<HandDrawnGlyph>& hand_drawn);

// Drops the kerning pairs that name character: the font file made them for its own letter, and a
// hand-drawn one now stands in its place.
void DropPairsOf(char32_t character, GlyphsToAdd& added);

}  // namespace quib
