#pragma once

#include <optional>

#include "formats/picture/pixels.h"

namespace quib {

// The widest outline, the farthest shadow and the strongest emboldening a glyph may take, in
// pixels: far beyond any game's letters, and small enough that a styled glyph's box stays near
// its plain one.
inline constexpr int kLargestStyleWidth = 64;

// A copy of the glyph's silhouette (its fill and outline together), moved right by dx and down by
// dy pixels, under both: otherwise an outline as wide as the offset would hide it.
struct GlyphShadow {
  int dx = 0;
  int dy = 0;
  RgbColour colour{0x00, 0x00, 0x00};
};

// How drawn letters are dressed, as a game dresses its own: emboldened, outlined, shadowed and
// filled with a colour. The default is the plain glyph, white with its coverage as alpha.
struct GlyphStyle {
  RgbColour fill{0xFF, 0xFF, 0xFF};
  int outline = 0;  // pixels of outline around the glyph's edge, on both sides of the letter
  RgbColour outline_colour{0x00, 0x00, 0x00};
  std::optional<GlyphShadow> shadow;
  double bold = 0;  // pixels the strokes grow by (FreeType's emboldening), 0 to kLargestStyleWidth

  bool IsPlain() const {
    return outline == 0 && !shadow && bold == 0 && fill == RgbColour{0xFF, 0xFF, 0xFF};
  }
  // Whether the style draws anything past the glyph's fill: an outline, a shadow, emboldening.
  bool DrawsMoreThanFill() const { return outline > 0 || shadow || bold > 0; }
};

}  // namespace quib
