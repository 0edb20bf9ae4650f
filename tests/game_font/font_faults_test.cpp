// A game font's faults as check finds them, held to a plain search of every pair and every pixel:
// whatever sides its records state, however its rectangles pile up, in the channels its glyphs are
// packed in, and with the blank rectangles of characters that draw nothing.
#include "game_font/font_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "formats/picture/png_picture.h"
#include "formats/text/character_names.h"
#include "game_font/bitmap_font.h"

namespace quib {
namespace {

constexpr std::int32_t kLargest = 2147483647;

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

std::vector<std::string> FaultTexts(const BitmapFont& font, const RgbaPicture* texture) {
  std::vector<std::string> texts;
  for (const FontFault& fault : FindFontFaults(font, texture, "unread")) {
    texts.push_back(std::string(FontFaultName(fault.kind)) + ": " + fault.text);
  }
  return texts;
}

TEST(FontFaults, OverlapsAreSoughtWhateverSidesTheRecordsState) {
  // Rectangles as large as the records can state: the search must neither take memory nor work
  // for their pixels (32-pixel cells over a texture of 2147483647 a side were 2^52 of them).
  const struct {
    std::int32_t width, height;
    std::vector<GlyphRecord> glyphs;
    std::vector<std::string> faults;
  } cases[] = {
      {kLargest, kLargest, {Glyph('A', 0, 0, kLargest, kLargest)}, {}},
      {100000,
       100000,
       {Glyph('A', 0, 0, 100000, 100000), Glyph('B', 1, 1, 100000, 100000)},
       {"outside-texture: U+0042 B: its rectangle 100000 x 100000 at 1, 1 reaches past the "
        "texture of 100000 x 100000",
        "overlap: U+0041 A (100000 x 100000 at 0, 0) and U+0042 B (100000 x 100000 at 1, 1) "
        "overlap"}},
      // The last pixel of the largest texture is shared; a rectangle left of the texture is
      // past it, and overlaps nothing.
      {kLargest,
       kLargest,
       {Glyph('A', 0, 0, kLargest, kLargest), Glyph('B', kLargest - 1, kLargest - 1, 1, 1),
        Glyph('C', -kLargest - 1, 0, kLargest, kLargest)},
       {"outside-texture: U+0043 C: its rectangle 2147483647 x 2147483647 at -2147483648, 0 "
        "reaches past the texture of 2147483647 x 2147483647",
        "overlap: U+0041 A (2147483647 x 2147483647 at 0, 0) and U+0042 B (1 x 1 at 2147483646, "
        "2147483646) overlap"}},
      // Tall and wide strips across one another, side by side without touching.
      {kLargest,
       kLargest,
       {Glyph('A', 0, 0, 1, kLargest), Glyph('B', 1, 0, 1, kLargest), Glyph('C', 0, 5, kLargest, 1),
        Glyph('D', 2, 0, kLargest - 2, 5)},
       {"overlap: U+0041 A (1 x 2147483647 at 0, 0) and U+0043 C (2147483647 x 1 at 0, 5) overlap",
        "overlap: U+0042 B (1 x 2147483647 at 1, 0) and U+0043 C (2147483647 x 1 at 0, 5) "
        "overlap"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.faults;
    expected.push_back(
        "unreadable-texture: the texture cannot be read, so no glyph's pixels were looked at: "
        "unread");
    EXPECT_EQ(FaultTexts(FontOf(c.glyphs, c.width, c.height), nullptr), expected);
  }
}

// The channels a glyph draws in, read from its chnl as the font's own description of it.
std::uint8_t ChannelsOf(std::int32_t chnl) {
  return chnl >= 1 && chnl <= 15 ? static_cast<std::uint8_t>(chnl) : 15;
}

// Whether the pixel shows a glyph of those channels: by alpha when alpha is one of them, else
// by the colour values named (blue 1, green 2, red 4).
bool Shows(const unsigned char* rgba, std::uint8_t channels) {
  if (channels & 8) return rgba[3] != 0;
  return ((channels & 4) && rgba[0]) || ((channels & 2) && rgba[1]) || ((channels & 1) && rgba[2]);
}

// The faults of every pair and every pixel, looked at one by one.
struct PlainSearch {
  std::vector<std::string> overlaps;
  std::vector<std::string> invisible;
};

std::string Place(const GlyphRecord& glyph) {
  return CharacterText(glyph.id) + " (" + std::to_string(glyph.width) + " x " +
         std::to_string(glyph.height) + " at " + std::to_string(glyph.x) + ", " +
         std::to_string(glyph.y) + ")";
}

PlainSearch SearchEveryPair(const BitmapFont& font, const RgbaPicture& texture) {
  struct Picture {
    std::int64_t left, top, right, bottom;
    std::uint8_t channels;
    std::size_t glyph;
  };
  std::vector<Picture> pictures;
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::uint8_t>> seen;
  PlainSearch search;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord& g = font.glyphs[i];
    if (g.width <= 0 || g.height <= 0) continue;
    const Picture p{std::max<std::int64_t>(g.x, 0),
                    std::max<std::int64_t>(g.y, 0),
                    std::min<std::int64_t>(std::int64_t{g.x} + g.width, font.texture.scaleW),
                    std::min<std::int64_t>(std::int64_t{g.y} + g.height, font.texture.scaleH),
                    ChannelsOf(g.chnl),
                    i};
    bool shown = false;
    for (std::int64_t y = p.top; y < p.bottom; ++y) {
      for (std::int64_t x = p.left; x < p.right; ++x) {
        shown = shown || Shows(&texture.pixels[(y * texture.width + x) * 4], p.channels);
      }
    }
    if (!shown) search.invisible.push_back(CharacterText(g.id));
    if (p.left >= p.right || p.top >= p.bottom) continue;
    if (!seen.emplace(p.left, p.top, p.right, p.bottom, p.channels).second) continue;
    for (const Picture& q : pictures) {
      if ((q.channels & p.channels) && q.left < p.right && p.left < q.right && q.top < p.bottom &&
          p.top < q.bottom) {
        search.overlaps.push_back(Place(font.glyphs[q.glyph]) + " and " + Place(g) + " overlap");
      }
    }
    pictures.push_back(p);
  }
  if (search.overlaps.size() > kMostOverlapsListed) {
    search.overlaps.resize(kMostOverlapsListed);
    search.overlaps.push_back("more glyphs overlap; only the first 1000 overlaps are listed");
  }
  return search;
}

TEST(FontFaults, AsAPlainSearchOfEveryPairAndPixelFindsThem) {
  // Random fonts, from glyphs spread thin to glyphs piled past the listing's bound, on textures
  // of several sides, with ink in random channels and glyphs in every kind of channel value.
  const std::int32_t chnls[] = {0, 1, 2, 4, 8, 15, 3, 12, 9, -1, 16};
  const struct {
    std::uint32_t width, height;
    std::size_t glyphs;
    std::int32_t largest_side;
    int inked_pixels;
  } cases[] = {{4, 4, 12, 4, 3},        {64, 20, 40, 12, 20},     {256, 130, 300, 40, 400},
               {256, 256, 120, 300, 2}, {256, 256, 200, 24, 500}, {64, 64, 600, 64, 4000},
               {97, 256, 2000, 9, 300}};
  std::mt19937 random(34);
  for (const auto& c : cases) {
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    std::vector<GlyphRecord> glyphs;
    for (std::size_t i = 0; i < c.glyphs; ++i) {
      const std::int64_t width = uniform(0, c.largest_side), height = uniform(0, c.largest_side);
      glyphs.push_back(Glyph(static_cast<std::int32_t>(0x4E00 + i), uniform(-3, c.width),
                             uniform(-3, c.height), width, height,
                             chnls[uniform(0, std::size(chnls) - 1)]));
      // Now and then one picture for two characters, or one place in another channel.
      if (uniform(0, 9) == 0) {
        GlyphRecord again = glyphs.back();
        again.id += 0x1000;
        if (uniform(0, 1) == 0) again.chnl = chnls[uniform(0, std::size(chnls) - 1)];
        glyphs.push_back(again);
      }
    }
    RgbaPicture texture = ClearTexture(c.width, c.height);
    for (int i = 0; i < c.inked_pixels; ++i) {
      unsigned char* pixel = PixelOf(texture, static_cast<std::uint32_t>(uniform(0, c.width - 1)),
                                     static_cast<std::uint32_t>(uniform(0, c.height - 1)));
      pixel[uniform(0, 3)] = static_cast<unsigned char>(uniform(1, 255));
    }
    const BitmapFont font =
        FontOf(glyphs, static_cast<std::int32_t>(c.width), static_cast<std::int32_t>(c.height));
    const std::vector<FontFault> faults = FindFontFaults(font, &texture);
    const PlainSearch expected = SearchEveryPair(font, texture);
    EXPECT_EQ(TextsOf(faults, FontFault::Kind::kOverlap), expected.overlaps)
        << c.glyphs << " glyphs on " << c.width << " x " << c.height;
    std::vector<std::string> invisible;
    for (const FontFault& fault : faults) {
      if (fault.kind == FontFault::Kind::kInvisibleGlyph) {
        invisible.push_back(CharacterText(fault.characters.at(0)));
      }
    }
    EXPECT_EQ(invisible, expected.invisible)
        << c.glyphs << " glyphs on " << c.width << " x " << c.height;
  }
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

TEST(FontFaults, ACharacterThatDrawsNothingMayBeBlank) {
  // Spaces, separators, format characters and controls, each with a blank 4 x 4 rectangle of its
  // own; the letters beside them are faults.
  const std::vector<std::int32_t> blank_by_nature{0x20,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                                                  0x200B, 0x200F, 0x2028, 0x2029, 0x202F, 0x205F,
                                                  0x3000, 0xAD,   0xFEFF, 0x9,    0x85,   0xE0001};
  const std::vector<std::int32_t> letters{'A', 0x2010, 0x3001, 0x4E00, -32, 0x110000};
  std::vector<GlyphRecord> glyphs;
  for (const std::int32_t id : blank_by_nature) {
    glyphs.push_back(Glyph(id, static_cast<std::int64_t>(glyphs.size()) * 4, 0, 4, 4));
  }
  for (const std::int32_t id : letters) {
    glyphs.push_back(Glyph(id, static_cast<std::int64_t>(glyphs.size()) * 4, 0, 4, 4));
  }
  const std::int32_t width = static_cast<std::int32_t>(glyphs.size()) * 4;
  const RgbaPicture texture = ClearTexture(static_cast<std::uint32_t>(width), 4);
  std::vector<std::int32_t> faulted;
  for (const FontFault& fault : FindFontFaults(FontOf(glyphs, width, 4), &texture)) {
    EXPECT_EQ(fault.kind, FontFault::Kind::kInvisibleGlyph) << fault.text;
    faulted.push_back(fault.characters.at(0));
  }
  EXPECT_EQ(faulted, letters);
}

TEST(FontFaults, RectanglesPiledOnOneAnotherAreLookedAtOnce) {
  // 20,000 glyphs of nearly the whole 4096 x 4096 texture, each a little apart from the others,
  // few of them on one of its two inked pixels: looked at one by one, the pixels of those without
  // ink would take some 3 x 10^11 steps.
  constexpr std::uint32_t kSide = 4096;
  RgbaPicture texture = ClearTexture(kSide, kSide);
  PixelOf(texture, 0, 0)[3] = 0x01;  // alpha alone, barely
  PixelOf(texture, 1, 0)[0] = 0xFF;  // red alone
  std::vector<GlyphRecord> glyphs;
  std::vector<std::string> invisible;
  for (std::int32_t i = 0; i < 20000; ++i) {
    const std::int32_t x = i % 7, y = i % 5;
    const std::int32_t chnl = std::array{0, 4, 1}[static_cast<std::size_t>(i % 3)];
    glyphs.push_back(Glyph(0x4E00 + i, x, y, kSide - 6 - i % 97, kSide - 4 - i % 89, chnl));
    const bool shown = y == 0 && (chnl == 0 ? x == 0 : chnl == 4 && x <= 1);
    if (!shown) invisible.push_back(CharacterText(0x4E00 + i));
  }
  const std::vector<FontFault> faults = FindFontFaults(FontOf(glyphs, kSide, kSide), &texture);
  std::vector<std::string> found;
  for (const FontFault& fault : faults) {
    if (fault.kind == FontFault::Kind::kInvisibleGlyph) {
      found.push_back(CharacterText(fault.characters.at(0)));
    }
  }
  EXPECT_EQ(found, invisible);
  EXPECT_EQ(TextsOf(faults, FontFault::Kind::kOverlap).back(),
            "more glyphs overlap; only the first 1000 overlaps are listed");
}

}  // namespace
}  // namespace quib
