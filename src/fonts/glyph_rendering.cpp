#include "fonts/glyph_rendering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "errors/errors.h"

namespace quib {

namespace {

constexpr const char* kNotAFont = "Error - Invalid font file, FreeType cannot read it as a font";

std::int32_t WholePixels(FT_Pos value) { return static_cast<std::int32_t>((value + 32) >> 6); }

}  // namespace

struct FontFace::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(std::span<const unsigned char> bytes, int pixel_size)
    : library_(std::make_unique<Library>()), pixel_size_(pixel_size) {
  if (FT_Init_FreeType(&library_->library) != 0) throw Exception("Error - FreeType cannot start");
  if (FT_New_Memory_Face(library_->library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                         &library_->face) != 0) {
    library_->face = nullptr;
    throw Exception(kNotAFont);
  }
  if (FT_Set_Pixel_Sizes(library_->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    throw Exception("Error - The font cannot be drawn at " + std::to_string(pixel_size) + " px");
  }
}

FontFace::~FontFace() = default;

bool FontFace::HasCharacter(char32_t character) const {
  return FT_Get_Char_Index(library_->face, character) != 0;
}

RenderedGlyph FontFace::Render(char32_t character) const {
  const FT_Face face = library_->face;
  if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) {
    throw Exception("Error - FreeType cannot render the character " + std::to_string(character));
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  RenderedGlyph glyph;
  glyph.width = bitmap.width;
  glyph.height = bitmap.rows;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = WholePixels(slot->advance.x);
  glyph.coverage.resize(std::size_t{glyph.width} * glyph.height);
  for (std::uint32_t row = 0; row < glyph.height; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    unsigned char* target = glyph.coverage.data() + std::size_t{row} * glyph.width;
    for (std::uint32_t column = 0; column < glyph.width; ++column) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A bitmap strike: one bit a pixel, full coverage or none.
        target[column] = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        target[column] = source[column];
      } else {
        throw Exception("Error - FreeType drew the character " + std::to_string(character) +
                        " in a form other than 8-bit coverage");
      }
    }
  }
  return glyph;
}

std::int32_t FontFace::Ascender() const {
  return WholePixels(library_->face->size->metrics.ascender);
}

}  // namespace quib
