// A game font's faults as check finds them, in the channels its glyphs are packed in.
#include "conversion/font_faults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/bitmap_font.h"
#include "formats/picture/png_picture.h"

namespace quib {
namespace {

GlyphRecord Glyph(std::int32_t id, std::int64_t x, std::int64_t y, std::int64_t width,
                  std::int64_t height, std::int32_t chnl = 15) {
  return {id,
          static_cast<std::int32_t>(x),
          static_cast<std::int32_t>(y),
          static_cast<std::int32_t>(width),
          static_cast<std::int32_t>(height),
          0,
          0,
          0,
          0,
          chnl};
}

BitmapFont FontOf(std::vector<GlyphRecord> glyphs, std::int32_t width, std::int32_t height) {
  BitmapFont font;
  font.glyphs = std::move(glyphs);
  font.texture.scaleW = width;
  font.texture.scaleH = height;
  return font;
}

RgbaPicture ClearTexture(std::uint32_t width, std::uint32_t height) {
  return {width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
}

unsigned char* PixelOf(RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
  return &picture.pixels[(std::size_t{y} * picture.width + x) * 4];
}

std::vector<std::string> TextsOf(const std::vector<FontFault>& faults, FontFault::Kind kind) {
  std::vector<std::string> texts;
  for (const FontFault& fault : faults) {
    if (fault.kind == kind) texts.push_back(fault.text);
  }
  return texts;
}

TEST(FontFaults, GlyphsPackedInOtherChannelsShareNoPixels) {
  // Two glyphs on the same 8 x 8 pixels, or the second moved by 4: an overlap only when their
  // channels (blue 1, green 2, red 4, alpha 8; 15 all, and so any other value) share one.
  const struct {
    std::int32_t first, second;
    bool moved;
    bool overlap;
  } cases[] = {
      {1, 8, false, false}, {1, 2, true, false},   {4, 8, true, false},  {3, 12, false, false},
      {1, 15, false, true}, {8, 15, true, true},   {0, 2, false, true},  {3, 6, true, true},
      {16, 1, true, true},  {-1, 8, false, true},  {4, 4, false, false},  // one picture for two
      {4, 4, true, true},   {15, 0, false, false},  // both the whole pixel: one picture
  };
  for (const auto& c : cases) {
    const std::int32_t offset = c.moved ? 4 : 0;
    const BitmapFont font = FontOf(
        {Glyph('A', 0, 0, 8, 8, c.first), Glyph('B', offset, offset, 8, 8, c.second)}, 16, 16);
    EXPECT_EQ(TextsOf(FindFontFaults(font, nullptr), FontFault::Kind::kOverlap).size(),
              c.overlap ? 1u : 0u)
        << "chnl " << c.first << " and " << c.second << (c.moved ? ", moved" : "");
  }
}

TEST(FontFaults, InkIsLookedForInTheGlyphsOwnChannels) {
  // Four 4 x 4 places, each with one channel set in every pixel: blue, green, red, alpha.
  constexpr std::size_t kValueOfPlace[] = {2, 1, 0, 3};  // RGBA: blue, green, red, alpha
  RgbaPicture texture = ClearTexture(16, 4);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) PixelOf(texture, x, y)[kValueOfPlace[x / 4]] = 0x80;
  }
  const struct {
    std::int32_t chnl;
    std::uint32_t place;  // 0 blue, 1 green, 2 red, 3 alpha
    const char* fault;    // the end of its sentence; null when the glyph shows
  } cases[] = {
      {1, 0, nullptr},
      {2, 1, nullptr},
      {4, 2, nullptr},
      {8, 3, nullptr},
      {15, 3, nullptr},
      {0, 3, nullptr},
      {3, 1, nullptr},
      {9, 3, nullptr},
      {1, 1, " in its blue channel"},
      {6, 0, " in its red and green channels"},
      {7, 3, " in its red, green and blue channels"},
      // With alpha among its channels, alpha tells: the colour of a pixel without ink is any.
      {8, 0, ""},
      {15, 2, ""},
      {9, 0, ""},
      {16, 2, ""},
  };
  for (const auto& c : cases) {
    const BitmapFont font =
        FontOf({Glyph('A', static_cast<std::int64_t>(c.place) * 4, 0, 4, 4, c.chnl)}, 16, 4);
    std::vector<std::string> expected;
    if (c.fault) {
      expected.push_back("U+0041 A: its rectangle 4 x 4 at " + std::to_string(c.place * 4) +
                         ", 0 holds no visible pixel" + c.fault);
    }
    EXPECT_EQ(TextsOf(FindFontFaults(font, &texture), FontFault::Kind::kInvisibleGlyph), expected)
        << "chnl " << c.chnl << " on place " << c.place;
  }
}

}  // namespace
}  // namespace quib
