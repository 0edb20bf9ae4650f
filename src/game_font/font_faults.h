#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"

namespace quib {

// One thing wrong in a font itself, whatever text it is to draw.
struct FontFault {
  enum class Kind {
    kOutsideTexture,       // a glyph's rectangle reaches past the texture
    kOverlap,              // two glyphs' rectangles share pixels in a channel both draw in
    kCharacterTwice,       // a character listed again: the game takes its first glyph
    kKerningWithoutGlyph,  // a kerning pair names a character the font lacks
    kInvisibleGlyph,       // a rectangle with width and height, and not one visible pixel in
                           // the glyph's channels, of a character that draws something
    kUnreadableTexture,    // the texture could not be read, so no glyph's pixels were looked at
  };
  Kind kind;
  std::vector<std::int32_t> characters;  // the glyphs' or the pair's ids, in the font's order
  std::string text;                      // the sentence a user reads, numbers included
};

// The name scripts know a kind by, as --json prints it: "outside-texture", "overlap", ...
const char* FontFaultName(FontFault::Kind kind);

// At most this many overlaps are listed: a font whose glyphs all lie on one another would
// otherwise give a pair for every two of them. The last fault then says that more were not sought.
inline constexpr std::size_t kMostOverlapsListed = 1000;

// Every fault of the font, in the order of the kinds above, each kind in the font's own order
// (overlaps by the later glyph, then the earlier). texture is the font's decoded texture, or null
// when it could not be read (texture_error says why): the glyphs' pixels are then not looked at.
// The work and memory grow with the glyphs and the texture's pixels, never with the sides the
// records state.
std::vector<FontFault> FindFontFaults(const BitmapFont& font, const RgbaPicture* texture,
                                      const std::string& texture_error = {});

}  // namespace quib
