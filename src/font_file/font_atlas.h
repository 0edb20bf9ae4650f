#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "font_file/glyph_style.h"
#include "formats/container/container.h"
#include "formats/picture/png_picture.h"

namespace quib {

// Beyond a game font's sizes; the glyphs of Windows-1250 at this size fill 4096 x 4096.
inline constexpr int kLargestPixelSize = 512;

// How a font becomes an atlas. The defaults are quibconv make-font's.
struct FontAtlasOptions {
  int pixel_size = 32;
  // The texture's width and height, each a multiple of 4; empty: the smallest of powers of two
  // that holds every glyph.
  std::optional<std::uint32_t> texture_width, texture_height;
  std::vector<char32_t> characters;  // sorted, each once (ParseCharacterSet)
  std::uint32_t padding = 0;         // transparent pixels around each glyph, inside its rectangle
  std::uint32_t spacing = 1;         // pixels at least between two rectangles
  unsigned face = 0;                 // the face in a collection, from 0
  GlyphStyle style;                  // how each glyph is drawn (FontFace::Render): plain
};

// The glyphs of a font drawn into one picture, with the records that say where each stands.
struct FontAtlas {
  RgbaPicture picture;  // white, the glyphs' coverage in alpha; styled, the glyphs' colours
  std::vector<GlyphRecord> glyphs;  // in the order of the characters
  std::vector<KerningRecord> kernings;
  std::vector<char32_t> missing;     // asked for but not in the font: left out
  std::uint64_t covered_pixels = 0;  // inside the glyphs' rectangles
  unsigned face_count = 1;           // the faces the font file holds
  bool kerning_read = true;          // false for a font that is not TrueType or OpenType
};

// Renders the characters of a TrueType or OpenType font (its file's bytes) with FreeType, packs
// them without overlap and draws them into the picture; no kerning pairs. A glyph record's x, y,
// width and height are its rectangle in the picture (padding included; a glyph without pixels, such
// as the space, has an empty one at 0, 0), xoffset and yoffset go from the pen and the line's top
// to the rectangle, xadvance is the pen's advance, page 0 and chnl 15 (a pixel size outside 1 to
// kLargestPixelSize is refused). Throws Exception for bytes FreeType cannot read as a font, for a
// font with none of the characters, and for a texture too small for the glyphs (saying what size
// would fit; a glyph larger than the texture is refused before it is drawn).
FontAtlas DrawGlyphAtlas(std::span<const unsigned char> font_bytes,
                         const FontAtlasOptions& options);

// DrawGlyphAtlas, with the kerning pairs among the glyphs drawn (FindKerningPairs), as many as a
// container holds beside the glyphs (more are refused); none for a font that is not TrueType or
// OpenType, whose kerning HarfBuzz cannot read.
FontAtlas BuildFontAtlas(std::span<const unsigned char> font_bytes,
                         const FontAtlasOptions& options);

}  // namespace quib
