#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/add_glyphs.h"

namespace quib {

// How glyphs to add are drawn from a font file.
struct GlyphsFromFontOptions {
  std::optional<int> pixel_size;  // --size; else matched to the game's letters
  unsigned face = 0;              // the face in a collection, from 0
};

// What the letters were drawn at, for the report.
struct GlyphsFromFont {
  GlyphsToAdd added;
  std::string face_name;  // "DejaVu Sans"; empty when the file names none
  int pixel_size = 0;
  // What the size matched: given, the game's cap height or its x-height (for small letters
  // alone).
  enum class Matched { kGiven, kCapHeight, kXHeight } matched = Matched::kGiven;
  bool kerning_read = true;  // false for a font that is not TrueType or OpenType
};

// Draws the characters (sorted, each once; one the game has is drawn to replace it) from the
// TrueType or OpenType font (its file's bytes) as the game's own: at the size where the font's
// cap height, or for small letters alone its x-height, is the game's measured one, unless the
// size is given; each glyph's baseline on the game's; in the game's glyph colour, the coverage in
// alpha. Kerning pairs between each letter the game lacks and every letter of the game or new, as
// make-font computes them, leaving out pairs the game already lists. Throws Exception when the
// bytes are not a font, when it lacks some of the characters (naming them), when the game's font
// cannot be measured, and for make-font's bounds (size, glyphs larger than a texture, too many
// pairs).
GlyphsFromFont DrawGlyphsFromFont(std::span<const unsigned char> font_bytes, const GameFont& game,
                                  const std::vector<char32_t>& characters,
                                  const GlyphsFromFontOptions& options);

}  // namespace quib
