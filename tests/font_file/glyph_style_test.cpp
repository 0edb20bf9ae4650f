// Styled glyphs measured on their pixels: an outline as wide as asked on every side, a shadow
// showing exactly its offset beyond it, the fill on the plain glyph's baseline and moved right by
// the outline, the advance grown by the outline's two sides, emboldening that widens the strokes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "font_file/font_atlas.h"
#include "formats/text/character_set.h"
#include "support/debian_fonts.h"
#include "support/failure_message.h"

namespace quib {
namespace {

constexpr int kSize = 40;
// White fill over a black outline over a blue shadow: red tells fill from the rest, blue the
// shadow from the outline.
constexpr RgbColour kShadowBlue{0x00, 0x00, 0xFF};

struct Pixel {
  unsigned char red, green, blue, alpha;
};

// The one glyph of an atlas of `I`, a plain upright stem, and its pixels.
struct DrawnStem {
  GlyphRecord record;
  std::vector<Pixel> pixels;  // the record's rectangle, row after row
  const Pixel& At(int x, int y) const { return pixels[std::size_t(y) * record.width + x]; }
};

DrawnStem DrawStem(const GlyphStyle& style) {
  FontAtlasOptions options;
  options.pixel_size = kSize;
  options.characters = ParseCharacterSet("73");
  options.style = style;
  const FontAtlas atlas = BuildFontAtlas(test::DejaVuSansBytes(), options);
  DrawnStem stem{atlas.glyphs.at(0), {}};
  for (int y = 0; y < stem.record.height; ++y) {
    for (int x = 0; x < stem.record.width; ++x) {
      const unsigned char* pixel =
          &atlas.picture
               .pixels[(std::size_t(stem.record.y + y) * atlas.picture.width + stem.record.x + x) *
                       4];
      stem.pixels.push_back({pixel[0], pixel[1], pixel[2], pixel[3]});
    }
  }
  return stem;
}

double Fill(const Pixel& pixel) { return pixel.red / 255.0; }
double Ink(const Pixel& pixel) { return pixel.alpha / 255.0; }

// Along a line of pixels: the ink that is not fill before the fill begins and after it ends, in
// pixels (an edge counts as the part of a pixel it covers), and where the fill begins and ends.
struct Bands {
  double before = 0, after = 0;
  int fill_first = -1, fill_last = -1;
};

Bands BandsAlong(const std::vector<Pixel>& line) {
  Bands bands;
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    if (Fill(line[i]) >= 0.5 && Ink(line[i]) >= 0.5) {
      if (bands.fill_first < 0) bands.fill_first = i;
      bands.fill_last = i;
    }
  }
  for (int i = 0; i <= bands.fill_first; ++i) bands.before += Ink(line[i]) * (1 - Fill(line[i]));
  for (int i = bands.fill_last; i < static_cast<int>(line.size()); ++i) {
    bands.after += Ink(line[i]) * (1 - Fill(line[i]));
  }
  return bands;
}

std::vector<Pixel> Row(const DrawnStem& stem, int y) {
  std::vector<Pixel> row;
  for (int x = 0; x < stem.record.width; ++x) row.push_back(stem.At(x, y));
  return row;
}

std::vector<Pixel> Column(const DrawnStem& stem, int x) {
  std::vector<Pixel> column;
  for (int y = 0; y < stem.record.height; ++y) column.push_back(stem.At(x, y));
  return column;
}

struct StyleCase {
  const char* name;
  int outline;
  int dx, dy;  // the shadow's offset; 0, 0 for none
};

class GlyphStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(GlyphStyleTest, OutlineAndShadowAreAsWideAsAsked) {
  const StyleCase& param = GetParam();
  GlyphStyle style;
  style.outline = param.outline;
  if (param.dx != 0 || param.dy != 0) style.shadow = GlyphShadow{param.dx, param.dy, kShadowBlue};
  const DrawnStem plain = DrawStem({});
  const DrawnStem styled = DrawStem(style);

  // Across the stem's middle, and down the fill's middle column.
  const Bands across = BandsAlong(Row(styled, styled.record.height / 2));
  ASSERT_GE(across.fill_first, 0) << "no fill across the middle";
  const Bands down = BandsAlong(Column(styled, (across.fill_first + across.fill_last) / 2));
  EXPECT_NEAR(across.before, param.outline + std::max(0, -param.dx), 0.5);
  EXPECT_NEAR(across.after, param.outline + std::max(0, param.dx), 0.5);
  EXPECT_NEAR(down.before, param.outline + std::max(0, -param.dy), 0.5);
  EXPECT_NEAR(down.after, param.outline + std::max(0, param.dy), 0.5);

  // The shadow's own colour shows at its far edge.
  if (param.dx != 0) {
    const std::vector<Pixel> row = Row(styled, styled.record.height / 2);
    const auto outermost =
        param.dx > 0
            ? std::find_if(row.rbegin(), row.rend(), [](const Pixel& p) { return p.alpha >= 128; })
                  ->blue
            : std::find_if(row.begin(), row.end(), [](const Pixel& p) {
                return p.alpha >= 128;
              })->blue;
    EXPECT_GE(outermost, 128) << "the shadow is not blue at its edge";
  }

  // The fill stands where the plain glyph's ink does, moved right by the outline, on the same
  // baseline; the advance grows by the outline on both sides, not by the shadow.
  const Bands plain_across = BandsAlong(Row(plain, plain.record.height / 2));
  EXPECT_EQ(styled.record.xoffset + across.fill_first,
            plain.record.xoffset + plain_across.fill_first + param.outline);
  const Bands plain_down =
      BandsAlong(Column(plain, (plain_across.fill_first + plain_across.fill_last) / 2));
  EXPECT_EQ(styled.record.yoffset + down.fill_last, plain.record.yoffset + plain_down.fill_last);
  EXPECT_EQ(styled.record.xadvance, plain.record.xadvance + 2 * param.outline);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSansI, GlyphStyleTest,
                         testing::Values(StyleCase{"Outline1", 1, 0, 0},
                                         StyleCase{"Outline3", 3, 0, 0},
                                         StyleCase{"ShadowAlone1Right2Down", 0, 1, 2},
                                         StyleCase{"Outline2Shadow1Left2Down", 2, -1, 2},
                                         StyleCase{"Outline1Shadow2Up", 1, 0, -2}),
                         [](const testing::TestParamInfo<StyleCase>& info) {
                           return info.param.name;
                         });

TEST(GlyphStyle, BoldWidensTheStrokesAndTheAdvance) {
  const DrawnStem plain = DrawStem({});
  GlyphStyle bold;
  bold.bold = 2;
  const DrawnStem bolder = DrawStem(bold);
  const auto ink_across = [](const DrawnStem& stem) {
    double ink = 0;
    for (const Pixel& pixel : Row(stem, stem.record.height / 2)) ink += Ink(pixel);
    return ink;
  };
  EXPECT_NEAR(ink_across(bolder), ink_across(plain) + 2, 0.5);
  EXPECT_EQ(bolder.record.xadvance, plain.record.xadvance + 2);
}

// What a style adds is measured with the glyph before it is drawn: an outline that cannot fit the
// texture is refused as a glyph too large for it is.
TEST(GlyphStyle, AnOutlineBeyondTheTextureIsRefused) {
  FontAtlasOptions options;
  options.pixel_size = kSize;
  options.characters = ParseCharacterSet("73");
  options.texture_width = options.texture_height = 64;
  EXPECT_NO_THROW(BuildFontAtlas(test::DejaVuSansBytes(), options));
  options.style.outline = 40;
  EXPECT_EQ(test::FailureMessageOf([&] {
              BuildFontAtlas(test::DejaVuSansBytes(), options);
            }).substr(0, 50),
            "Error - Texture 64 x 64 is too small for the glyph");
}

}  // namespace
}  // namespace quib
