#pragma once

#include "font_file/glyph_style.h"
#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"

namespace quib {

// The style a game's font draws its letters in, estimated from its glyphs' pixels (texture is
// ReadBitmapFontTexture's): the fill is the colour deepest inside the letters' ink; the outline is
// the band of ink of other colours between the transparent pixels and the fill, as wide as it most
// often is on the side away from the shadow; the shadow is what that band adds on the other side,
// right or left and down or up. A font whose ink is all of one colour has neither. Emboldening
// cannot be told from the pixels and is left out; widths are capped at kLargestStyleWidth.
GlyphStyle EstimateStyle(const BitmapFont& font, const RgbaPicture& texture);

}  // namespace quib
