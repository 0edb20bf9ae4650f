// make-font's work, each part against the plain way of doing the same: the glyph atlas
// (DrawGlyphAtlas: rendering, packing, drawing) against a FreeType loop that renders the same
// glyphs and keeps their bitmaps, and the kerning (FindKerningPairs) against HarfBuzz shaping
// every pair as a text of its own. The DXT5 compression is timed in a row of its own.
//
//   font-rendering atlas|loop|kerning|pairs|table-font|table-atlas FONT PIXELS REPEATS
//
// Each reads the font once and then does its work REPEATS times, for the characters 32 to 255
// the font has. table-font and table-atlas hide the font's GPOS, so that it kerns by its kern
// table alone, and take every character of the font's first 65536 it has: the whole atlas with
// its kerning (BuildFontAtlas), and the same atlas without kerning.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font_file/font_atlas.h"
#include "font_file/kerning.h"
#include "formats/text/character_set.h"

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

// Each pair shaped alone with HarfBuzz's defaults, kerning on and then off.
std::size_t ShapeEveryPair(const std::vector<unsigned char>& bytes,
                           const std::vector<char32_t>& characters) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_feature_t kerning_off;
  hb_feature_from_string("-kern", -1, &kerning_off);
  const auto place = [&](char32_t first, char32_t second, bool kerning) {
    hb_buffer_clear_contents(buffer);
    const std::uint32_t pair[] = {first, second};
    hb_buffer_add_utf32(buffer, pair, 2, 0, 2);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, kerning ? nullptr : &kerning_off, kerning ? 0 : 1);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    return positions[0].x_advance + positions[1].x_offset;
  };
  std::size_t kerned = 0;
  for (const char32_t first : characters) {
    for (const char32_t second : characters) {
      if (place(first, second, true) != place(first, second, false)) ++kerned;
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return kerned;
}

// The font with its GPOS table under another tag.
std::vector<unsigned char> WithoutGpos(std::vector<unsigned char> font) {
  const std::size_t tables = static_cast<std::size_t>(font[4]) << 8 | font[5];
  for (std::size_t entry = 12; entry + 4 <= font.size() && entry < 12 + 16 * tables; entry += 16) {
    if (std::memcmp(&font[entry], "GPOS", 4) == 0) std::memcpy(&font[entry], "GPOT", 4);
  }
  return font;
}

std::vector<char32_t> CharactersTheFontHas(const std::vector<unsigned char>& bytes,
                                           const char* set) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) !=
          0) {
    std::exit(1);
  }
  std::vector<char32_t> characters;
  for (const char32_t character : quib::ParseCharacterSet(set)) {
    if (FT_Get_Char_Index(face, character) != 0) characters.push_back(character);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return characters;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: font-rendering atlas|loop|kerning|pairs|table-font|table-atlas FONT "
                 "PIXELS REPEATS\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::ifstream file(argv[2], std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
  const bool by_kern_table = mode.starts_with("table-");
  if (by_kern_table) bytes = WithoutGpos(std::move(bytes));
  const int pixels = std::atoi(argv[3]);
  const int repeats = std::atoi(argv[4]);
  quib::FontAtlasOptions options;
  options.pixel_size = pixels;
  options.characters = CharactersTheFontHas(bytes, by_kern_table ? "0-65535" : "32-255");
  std::size_t work = 0;
  for (int i = 0; i < repeats; ++i) {
    if (mode == "table-font") {
      work = quib::BuildFontAtlas(bytes, options).kernings.size();
    } else if (mode == "atlas" || mode == "table-atlas") {
      work = quib::DrawGlyphAtlas(bytes, options).glyphs.size();
    } else if (mode == "loop") {
      work = FreeTypeLoop(bytes, pixels, options.characters);
    } else if (mode == "kerning") {
      work = quib::FindKerningPairs(bytes, 0, pixels, options.characters, SIZE_MAX).size();
    } else {
      work = ShapeEveryPair(bytes, options.characters);
    }
  }
  return work == 0 ? 1 : 0;
}
