// render_atlas FONT.ttf OUT.png SIZE [coloured|outlined]: a font atlas as games use them, SIZE x
// SIZE pixels of glyphs rendered by FreeType, each coloured with a vertical gradient, alpha from
// the glyph's coverage, and black where nothing is drawn (coloured, the default). outlined draws
// each glyph over a dark outline of its own, as games draw text over scenery: the fill's
// antialiased edge then blends with the outline, and a block holds many colours, the costliest real
// atlas to compress. Written with libpng, so that the pictures the tests and the benchmark start
// from owe nothing to the converter's own PNG code.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <png.h>

#include <algorithm>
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

// Dark brown, under the fill.
constexpr unsigned char kOutline[3] = {60, 30, 10};

// Draws coverage at (left, top): colour(row, rgb) gives the colour of the bitmap's row. over
// blends it over the pixel below as a painter does; otherwise it takes the pixel's place.
template <class ColourOfRow>
void Draw(Atlas& atlas, const FT_Bitmap& bitmap, int left, int top, bool over, ColourOfRow colour) {
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const int ax = left + static_cast<int>(x);
      const int ay = top + static_cast<int>(y);
      if (ax < 0 || ay < 0 || ax >= atlas.size || ay >= atlas.size) continue;
      const int coverage = bitmap.buffer[y * bitmap.pitch + x];
      if (coverage == 0) continue;
      unsigned char* pixel = &atlas.rgba[(static_cast<std::size_t>(ay) * atlas.size + ax) * 4];
      unsigned char rgb[3];
      colour(static_cast<int>(y), rgb);
      const int below = over ? pixel[3] * (255 - coverage) / 255 : 0;
      const int alpha = coverage + below;
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] =
            static_cast<unsigned char>((rgb[channel] * coverage + pixel[channel] * below) / alpha);
      }
      pixel[3] = static_cast<unsigned char>(alpha);
    }
  }
}

// A stroke of radius pixels around the glyph's outline, as a bitmap glyph; null when FreeType
// cannot stroke it.
FT_Glyph Stroke(FT_Library library, FT_Glyph outline, int radius) {
  FT_Stroker stroker;
  if (FT_Stroker_New(library, &stroker) != 0) Fail("FreeType cannot stroke");
  FT_Stroker_Set(stroker, radius * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  const bool drawn = FT_Glyph_Stroke(&outline, stroker, 1) == 0 &&
                     FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
  FT_Stroker_Done(stroker);
  if (!drawn) {
    FT_Done_Glyph(outline);
    return nullptr;
  }
  return outline;
}

void Render(Atlas& atlas, const char* font_path, bool outlined) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
  if (FT_New_Face(library, font_path, 0, &face) != 0) Fail(std::string("cannot read ") + font_path);
  const int pixels = atlas.size / 24;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  const int line = pixels * 5 / 4;
  // An outline of a sixteenth of the size, at least a pixel, on every side.
  const int radius = outlined ? std::max(1, pixels / 16) : 0;
  int pen_x = 2 + radius;
  int pen_y = 2 + radius;
  // Latin letters and their accented forms, then Greek and Cyrillic, until the atlas is full.
  for (FT_ULong code = 0x21; code < 0x500 && pen_y + line + radius < atlas.size; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // The outline is taken before the glyph is rendered, which turns it into a bitmap.
    FT_Glyph outline = nullptr;
    if (index == 0 ||
        FT_Load_Glyph(face, index, outlined ? FT_LOAD_DEFAULT : FT_LOAD_RENDER) != 0 ||
        (outlined && (FT_Get_Glyph(face->glyph, &outline) != 0 ||
                      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0))) {
      if (outline != nullptr) FT_Done_Glyph(outline);
      continue;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const int width = static_cast<int>(glyph->bitmap.width);
    if (pen_x + width + radius + 2 > atlas.size) {
      pen_x = 2 + radius;
      pen_y += line + 2 + 2 * radius;
      if (pen_y + line + radius >= atlas.size) {
        if (outline != nullptr) FT_Done_Glyph(outline);
        break;
      }
    }
    if (outline != nullptr) {
      if (FT_Glyph stroke = Stroke(library, outline, radius)) {
        const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(stroke);
        Draw(atlas, bitmap->bitmap, pen_x + bitmap->left - glyph->bitmap_left,
             pen_y + pixels - bitmap->top, true,
             [](int, unsigned char* rgb) { std::copy(kOutline, kOutline + 3, rgb); });
        FT_Done_Glyph(stroke);
      }
    }
    Draw(atlas, glyph->bitmap, pen_x, pen_y + pixels - glyph->bitmap_top, outlined,
         [line](int row, unsigned char* rgb) { Colour(row, line, rgb); });
    pen_x += width + 3 + 2 * radius;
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
  const std::string style = argc == 5 ? argv[4] : "coloured";
  if ((argc != 4 && argc != 5) || (style != "coloured" && style != "outlined")) {
    Fail("usage: render_atlas FONT.ttf OUT.png SIZE [coloured|outlined]");
  }
  const bool outlined = style == "outlined";
  const int size = std::atoi(argv[3]);
  if (size < 24 || size > 16384) Fail("SIZE must be 24 to 16384");
  Atlas atlas{size, std::vector<unsigned char>(static_cast<std::size_t>(size) * size * 4, 0)};
  Render(atlas, argv[1], outlined);
  WritePng(atlas, argv[2]);
  return 0;
}
