#pragma once

#include <set>
#include <span>
#include <string>
#include <vector>

#include "font_file/glyph_style.h"
#include "glyphs/add_glyphs.h"
#include "glyphs/glyphs_from_font.h"

namespace quib {

// Accented letters made from the game's own: the game's base letter pixel for pixel, with the
// game's own spacing mark (or the font file's mark) where the font file puts it.

struct ComposedGlyphsOptions {
  // The size, face and style, as for letters drawn from the font file; a mark from the font file
  // is drawn in the style, or when it is plain in the game's own (EstimateStyle's), so that it
  // matches the game's letter it stands on.
  GlyphsFromFontOptions drawing;
  // The game's letters the output holds anew (replaced or hand-drawn): nothing is composed on
  // their old pixels, nor with them as a mark, since those pixels leave the texture.
  std::set<char32_t> redrawn;
};

// One letter composed, for the report: č = c + ˇ.
struct ComposedLetter {
  char32_t character = 0;
  char32_t base = 0;    // the game's glyph its pixels come from (ı for í)
  std::u32string mark;  // the spacing form of its marks; the combining ones when none has one
  enum class MarkFrom {
    kGame,           // the game's own spacing mark
    kGameFlattened,  // the game's, squeezed to the flatter height of a capital's mark
    kFont,           // the font file's, at the size drawn
  } from = MarkFrom::kGame;
};

struct ComposedAndDrawn {
  GlyphsFromFont glyphs;  // every glyph added, by character, and every new kerning pair
  std::vector<ComposedLetter> composed;
  // Letters drawn from the font file rather than composed, since their base is drawn anew: for
  // the report, with no mark.
  std::vector<ComposedLetter> on_redrawn;
};

// The characters (sorted, each once; one the game has is made anew for its place) each composed
// when it is a base letter the game has with marks the font file can place on it, else drawn from
// the font file as DrawGlyphsFromFont draws them, at the size it chooses for them all
// (ChooseGlyphSize). A composed letter's mark stands where the font file puts it on the base
// letter, the distances scaled by the game's base letter's ink height to the font's; distances are
// between the plain letters' ink, inside any outline and shadow. Its advance is its base's, more
// when the font file gives the accented letter more; a letter the game lacks kerns as its base
// letter with every letter, the game's and the new, and one the game has keeps the game's pairs.
// Throws Exception as DrawGlyphsFromFont does.
ComposedAndDrawn ComposeAndDrawGlyphs(std::span<const unsigned char> font_bytes,
                                      const GameFont& game, const std::vector<char32_t>& characters,
                                      const ComposedGlyphsOptions& options);

}  // namespace quib
