#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"

namespace quib {

// What a game's font looks like, measured from its glyphs' ink (their pixels that are not fully
// transparent) rather than from its values, which a game may use in ways of its own. Distances
// are in pixels below the top of a line (where a glyph's yoffset counts from).
struct FontMeasures {
  // Where the ink of letters that stand on the line ends (H, x, n, ...): the middle value of
  // those the font has.
  std::optional<std::int64_t> baseline;
  // The height of the ink of capitals without ascending or descending parts (H, E, I, ...), and
  // of small letters without them (x, z, v, ...): the middle value of those the font has.
  std::optional<std::int64_t> cap_height;
  std::optional<std::int64_t> x_height;
  // The glyphs' colour: the most common colour of their opaque pixels; white when none is.
  std::array<unsigned char, 3> colour{0xFF, 0xFF, 0xFF};
};

FontMeasures MeasureFont(const BitmapFont& font, const RgbaPicture& texture);

// The baseline, which new letters are set on: those drawn from a font file, and one drawn by hand
// without offsets of its own. Throws Exception when the game's font has none of the letters it
// is measured from: the game's fault, whatever file gave the letters.
std::int64_t BaselineToSetOn(const FontMeasures& measures);

}  // namespace quib
