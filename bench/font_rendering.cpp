// make-font's rendering, packing and kerning (BuildFontAtlas) against a plain FreeType loop that
// renders the same glyphs and keeps their bitmaps: the benchmark's row for making a font. The
// DXT5 compression is timed in a row of its own.
//
//   font-rendering atlas|loop FONT PIXELS REPEATS
//
// Both read the font once and then do their work REPEATS times, for the characters 32 to 255.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonts/character_set.h"
#include "fonts/font_atlas.h"

namespace {

std::size_t FreeTypeLoop(const std::vector<unsigned char>& bytes, int pixels,
                         const std::vector<char32_t>& characters) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) !=
          0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    std::exit(1);
  }
  std::vector<std::vector<unsigned char>> bitmaps;
  for (const char32_t character : characters) {
    if (FT_Get_Char_Index(face, character) == 0) continue;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) std::exit(1);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    std::vector<unsigned char>& copy = bitmaps.emplace_back();
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      copy.insert(copy.end(), line, line + bitmap.width);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return bitmaps.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: font-rendering atlas|loop FONT PIXELS REPEATS\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::ifstream file(argv[2], std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
  const int pixels = std::atoi(argv[3]);
  const int repeats = std::atoi(argv[4]);
  quib::FontAtlasOptions options;
  options.pixel_size = pixels;
  options.characters = quib::ParseCharacterSet("32-255");
  std::size_t glyphs = 0;
  for (int i = 0; i < repeats; ++i) {
    glyphs = mode == "atlas" ? quib::BuildFontAtlas(bytes, options).glyphs.size()
                             : FreeTypeLoop(bytes, pixels, options.characters);
  }
  return glyphs == 0 ? 1 : 0;
}
