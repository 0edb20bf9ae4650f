// render_atlas FONT.ttf OUT.png SIZE: a font atlas as games use them, SIZE x SIZE pixels of
// glyphs rendered by FreeType, each coloured with a vertical gradient, alpha from the glyph's
// coverage, and black where nothing is drawn. Written with libpng, so that the pictures the tests
// and the benchmark start from owe nothing to the converter's own PNG code.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Atlas {
  int size;
  std::vector<unsigned char> rgba;
};

void Fail(const std::string& what) {
  std::fprintf(stderr, "render_atlas: %s\n", what.c_str());
  std::exit(1);
}

// Gold at the top of a glyph's cell to orange at its bottom.
void Colour(int row, int height, unsigned char* rgb) {
  const int t = height > 1 ? row * 255 / (height - 1) : 0;
  rgb[0] = static_cast<unsigned char>(255 - t * 25 / 255);
  rgb[1] = static_cast<unsigned char>(220 - t * 100 / 255);
  rgb[2] = static_cast<unsigned char>(120 - t * 90 / 255);
}

void Draw(Atlas& atlas, const FT_Bitmap& bitmap, int left, int top, int cell_height) {
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const int ax = left + static_cast<int>(x);
      const int ay = top + static_cast<int>(y);
      if (ax < 0 || ay < 0 || ax >= atlas.size || ay >= atlas.size) continue;
      const unsigned char coverage = bitmap.buffer[y * bitmap.pitch + x];
      if (coverage == 0) continue;
      unsigned char* pixel = &atlas.rgba[(static_cast<std::size_t>(ay) * atlas.size + ax) * 4];
      Colour(static_cast<int>(y), cell_height, pixel);
      pixel[3] = coverage;
    }
  }
}

void Render(Atlas& atlas, const char* font_path) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
  if (FT_New_Face(library, font_path, 0, &face) != 0) Fail(std::string("cannot read ") + font_path);
  const int pixels = atlas.size / 24;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  const int line = pixels * 5 / 4;
  int pen_x = 2;
  int pen_y = 2;
  // Latin letters and their accented forms, then Greek and Cyrillic, until the atlas is full.
  for (FT_ULong code = 0x21; code < 0x500 && pen_y + line < atlas.size; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const int width = static_cast<int>(glyph->bitmap.width);
    if (pen_x + width + 2 > atlas.size) {
      pen_x = 2;
      pen_y += line + 2;
      if (pen_y + line >= atlas.size) break;
    }
    Draw(atlas, glyph->bitmap, pen_x, pen_y + pixels - glyph->bitmap_top, line);
    pen_x += width + 3;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void WritePng(const Atlas& atlas, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(atlas.size);
  image.height = static_cast<png_uint_32>(atlas.size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path, 0, atlas.rgba.data(), 0, nullptr)) {
    Fail(std::string("cannot write ") + path + ": " + image.message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: render_atlas FONT.ttf OUT.png SIZE");
  const int size = std::atoi(argv[3]);
  if (size < 24 || size > 16384) Fail("SIZE must be 24 to 16384");
  Atlas atlas{size, std::vector<unsigned char>(static_cast<std::size_t>(size) * size * 4, 0)};
  Render(atlas, argv[1]);
  WritePng(atlas, argv[2]);
  return 0;
}
