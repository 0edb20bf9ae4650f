#pragma once

#include <cstdint>

#include "formats/container/container.h"
#include "formats/picture/pixels.h"

namespace quib {

// The rectangle a glyph's record states, in its texture's pixels: it may reach past the texture,
// or lie wholly outside it, or be empty.
inline PixelRect GlyphRectangle(const GlyphRecord& glyph) {
  return {glyph.x, glyph.y, std::int64_t{glyph.x} + glyph.width,
          std::int64_t{glyph.y} + glyph.height};
}

// A glyph's pixels cut out of its texture: transparent where its rectangle reaches past it, and
// 0 x 0 for an empty rectangle.
inline RgbaPicture GlyphPicture(const RgbaPicture& texture, const GlyphRecord& glyph) {
  return Cut(texture, GlyphRectangle(glyph));
}

}  // namespace quib
