#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "font_file/glyph_style.h"
#include "glyphs/add_glyphs.h"

namespace quib {

// How glyphs to add are drawn from a font file.
struct GlyphsFromFontOptions {
  std::optional<int> pixel_size;  // --size; else matched to the game's letters
  unsigned face = 0;              // the face in a collection, from 0
  // The style of the game's own letters, which the new ones are drawn in. The plain style draws
  // coverage in the game's measured colour; any other paints the letter (FontFace::Render),
  // filled with style.fill.
  GlyphStyle style;
  // Whether a letter made of a base letter the game has plus marks kerns as that base, as a
  // composed letter does: so do, when letters are composed, the game's own such letters (an
  // earlier run may have composed them) and those the font file draws, so that letters added in
  // two runs kern as in one. Else every letter kerns as the font file kerns it, as make-font's.
  bool kern_as_bases = false;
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

// The size letters are drawn at, and what it matched: the given one, or the size at which the
// font's cap height, or for small letters alone its x-height, is the game's measured one. Throws
// Exception when the given size is out of bounds and when the game's font or the font file's
// letters cannot be measured.
struct ChosenSize {
  int pixel_size = 0;
  GlyphsFromFont::Matched matched = GlyphsFromFont::Matched::kGiven;
};
ChosenSize ChooseGlyphSize(std::span<const unsigned char> font_bytes, const GameFont& game,
                           const std::vector<char32_t>& characters,
                           const GlyphsFromFontOptions& options);

// Draws the characters (sorted, each once; one the game has is drawn to replace it) from the
// TrueType or OpenType font (its file's bytes) as the game's own: at the size ChooseGlyphSize
// gives; each glyph's baseline on the game's; plain, in the game's glyph colour with the coverage
// in alpha, or in the style given. The game's letters are measured with their style's outline,
// shadow and emboldening, so the plain letter is matched to the game's height less what the
// style adds above and below it, and stands on the game's ink bottom less what it adds below.
// Kerning pairs between each letter the game lacks and every letter of the game or new, as
// make-font computes them (with options.kern_as_bases, between the letters each kerns as),
// leaving out pairs the game already lists. Throws Exception when the
// bytes are not a font, when it lacks some of the characters (naming them), when the game's font
// cannot be measured or its letters are no taller than the style adds, and for make-font's
// bounds (size, glyphs larger than a texture, too many pairs).
GlyphsFromFont DrawGlyphsFromFont(std::span<const unsigned char> font_bytes, const GameFont& game,
                                  const std::vector<char32_t>& characters,
                                  const GlyphsFromFontOptions& options);

}  // namespace quib
