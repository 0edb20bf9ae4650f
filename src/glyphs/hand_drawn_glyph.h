#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "glyphs/add_glyphs.h"

namespace quib {

// A glyph drawn by hand: a picture put in as a character, new or in place of the game's.
struct HandDrawnGlyph {
  char32_t character = 0;
  std::filesystem::path picture;  // a PNG file of any colour type, put in as its RGBA pixels
  struct Placement {
    std::int32_t xoffset = 0, yoffset = 0, xadvance = 0;
  };
  std::optional<Placement> placement;  // as given; derived when none is
};

// Pixels between a hand-drawn glyph's right edge and the next letter when its advance is derived.
inline constexpr std::int32_t kHandDrawnGlyphGap = 1;

// Reads the glyph's picture and places it as given, or else: xoffset 0, its bottom row on the
// game's measured baseline, advancing its width and kHandDrawnGlyphGap. Throws Exception for a
// picture that is not a PNG or is damaged, and, for a placement derived, a game whose baseline
// cannot be measured. A picture too large is refused from its header, before a pixel is read or
// held: one larger than a glyph a texture can hold with its spacing, and one whose glyph does not
// fit beside the game's and those added before it, as PlanGlyphAddition places them in the
// texture asked for (--texture) or, with none, in any it may grow to.
GlyphToAdd ReadHandDrawnGlyph(const HandDrawnGlyph& glyph, const GameFont& game,
                              const GlyphsToAdd& before, std::optional<TextureSize> asked);

}  // namespace quib
