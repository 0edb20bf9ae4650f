// Accented letters composed on a game whose letters make-font drew with a known outline and
// shadow: the mark, the game's own or the font file's, carries that outline and shadow, and its
// plain ink stands against the base letter's plain ink as it does on the same game drawn plain;
// and a letter whose base leaves the texture is not composed on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "font_file/mark_placement.h"
#include "formats/picture/pixels.h"
#include "formats/text/character_set.h"
#include "game_font/glyph_rectangle.h"
#include "glyphs/composed_glyphs.h"
#include "glyphs/make_font.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

constexpr int kSize = 32;
constexpr int kOutline = 2;
constexpr int kShadowDx = 1, kShadowDy = 1;
constexpr const char* kWithMarks = "32-126,U+02C7";
constexpr const char* kWithoutMarks = "32-126";

GlyphStyle KnownStyle() {
  GlyphStyle style;
  style.outline = kOutline;
  style.shadow = GlyphShadow{kShadowDx, kShadowDy, {0, 0, 0}};
  return style;
}

// A glyph's rectangle with its place on the line.
struct Glyph {
  RgbaPicture picture;
  std::int64_t left = 0, top = 0;

  // The pixel's alpha and how much of it is the white fill (its green: the outline and shadow
  // are black), both from 0 to 1; 0 outside.
  std::pair<double, double> InkAndFill(std::int64_t x, std::int64_t y) const {
    x -= left;
    y -= top;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {0, 0};
    const unsigned char* p = PixelAt(picture, x, y);
    return {p[3] / 255.0, p[3] == 0 ? 0 : p[1] / 255.0 * (p[3] / 255.0)};
  }
};

Glyph GlyphOf(const GlyphToAdd& glyph) { return {glyph.picture, glyph.xoffset, glyph.yoffset}; }

Glyph GlyphOf(const GameFont& game, char32_t character) {
  const GlyphRecord* glyph = game.font.Lookup().Find(static_cast<std::int32_t>(character));
  if (glyph == nullptr) {
    ADD_FAILURE() << "the game has no " << static_cast<std::uint32_t>(character);
    return {};
  }
  return {GlyphPicture(game.texture, *glyph), glyph->xoffset, glyph->yoffset};
}

// The box of the pixels at least half fill, of the whole glyph or of what it has beyond its base
// letter's fill.
InkBox FillBox(const Glyph& glyph, const Glyph* base = nullptr) {
  InkBox box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (std::int64_t y = glyph.top; y < glyph.top + glyph.picture.height; ++y) {
    for (std::int64_t x = glyph.left; x < glyph.left + glyph.picture.width; ++x) {
      if (glyph.InkAndFill(x, y).second < 0.5) continue;
      if (base && base->InkAndFill(x, y).second >= 0.5) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

// The ink that is not fill along a row or column of the glyph, from (x, y) on away by (dx, dy)
// a step: the outline, and on one side the shadow.
double NotFillBeyond(const Glyph& glyph, std::int64_t x, std::int64_t y, int dx, int dy) {
  double band = 0;
  for (int step = 1; step < 16; ++step) {
    const auto [ink, fill] = glyph.InkAndFill(x + dx * step, y + dy * step);
    band += ink - fill;
  }
  return band;
}

// The outline and shadow around a letter's mark: the ink that is not fill before its fill begins
// across its middle row from the left, down its middle column from the top, and after its fill
// ends across the row to the right.
struct MarkBands {
  double left = 0, top = 0, right = 0;
};

MarkBands MarkBandsOf(const Glyph& accented, const Glyph& base) {
  const InkBox mark = FillBox(accented, &base);
  const std::int64_t row = (mark.top + mark.bottom) / 2, column = (mark.left + mark.right) / 2;
  const auto fill = [&](std::int64_t x, std::int64_t y) {
    return accented.InkAndFill(x, y).second >= 0.5 && base.InkAndFill(x, y).second < 0.5;
  };
  std::int64_t left = mark.left, top = mark.top, right = mark.right - 1;
  while (left < mark.right && !fill(left, row)) ++left;
  while (top < mark.bottom && !fill(column, top)) ++top;
  while (right > mark.left && !fill(right, row)) --right;
  return {NotFillBeyond(accented, left, row, -1, 0), NotFillBeyond(accented, column, top, 0, -1),
          NotFillBeyond(accented, right, row, 1, 0)};
}

// The mark's fill box against its base letter's, as text, to compare the styled with the plain.
std::string Against(const InkBox& mark, const InkBox& letter) {
  return std::to_string(mark.left - letter.left) + "," + std::to_string(mark.top - letter.top) +
         " " + std::to_string(mark.Width()) + "x" + std::to_string(mark.Height());
}

class ComposedStyled : public ::testing::Test {
 protected:
  // DejaVu Sans at kSize, unpacked so that its pixels are those drawn before compression.
  GameFont Game(const char* characters, const GlyphStyle& style, bool unpacked = true) {
    FontAtlasOptions options;
    options.pixel_size = kSize;
    options.characters = ParseCharacterSet(characters);
    options.texture_width = options.texture_height = 512;
    options.style = style;
    const std::string name = "game" + std::to_string(++games_);
    MakeFontFile(test::kDejaVuSansPath, folder_ / (name + ".quib"), options, unpacked);
    if (unpacked) {
      // The picture is read only when it is the newer: written a moment after the texture, it
      // may share its time on a file system that counts in coarser steps (so under Wine).
      const std::filesystem::path picture = folder_ / (name + ".png");
      std::filesystem::last_write_time(
          picture,
          std::filesystem::last_write_time(folder_ / (name + ".dds")) + std::chrono::seconds(2));
    }
    return ReadGameFont(folder_ / (name + (unpacked ? ".xml" : ".quib")));
  }

  test::TempFolder folder_;
  std::vector<unsigned char> font_bytes_ = test::DejaVuSansBytes();
  int games_ = 0;
};

const GlyphToAdd& Added(const ComposedAndDrawn& made, char32_t character) {
  for (const GlyphToAdd& glyph : made.glyphs.added.glyphs) {
    if (glyph.character == character) return glyph;
  }
  ADD_FAILURE() << "no glyph " << static_cast<std::uint32_t>(character);
  return made.glyphs.added.glyphs.front();
}

TEST_F(ComposedStyled, TheMarkCarriesTheGamesOutlineAndShadowAndStandsAsOnThePlainGame) {
  // The game's caron squeezed flat for Č would thin its outline: the font file's, drawn in the
  // style, is taken instead, and compared with the font file's on the plain game.
  const struct {
    const char* game_characters;
    char32_t accented, base;
    ComposedLetter::MarkFrom from;
    const char* plain_characters;
  } cases[] = {
      {kWithMarks, U'č', U'c', ComposedLetter::MarkFrom::kGame, kWithMarks},
      {kWithMarks, U'Č', U'C', ComposedLetter::MarkFrom::kFont, kWithoutMarks},
      {kWithoutMarks, U'č', U'c', ComposedLetter::MarkFrom::kFont, kWithoutMarks},
      {kWithoutMarks, U'Č', U'C', ComposedLetter::MarkFrom::kFont, kWithoutMarks},
      {kWithMarks, U'ď', U'd', ComposedLetter::MarkFrom::kFont, kWithMarks},
  };
  // The accented letters as make-font draws them in the style, the mark's outline and shadow
  // those of the letter drawn whole.
  const GameFont drawn_whole = Game("32-126,U+010C,U+010D,U+010F", KnownStyle());
  for (const auto& c : cases) {
    const GameFont plain = Game(c.plain_characters, {});
    const GameFont styled = Game(c.game_characters, KnownStyle());
    const ComposedAndDrawn on_plain = ComposeAndDrawGlyphs(font_bytes_, plain, {c.accented}, {});
    const Glyph plain_base = GlyphOf(plain, c.base);
    const std::string expected =
        Against(FillBox(GlyphOf(Added(on_plain, c.accented)), &plain_base), FillBox(plain_base));
    // The style given, as --outline and --shadow give it, or left for the composer to find.
    for (const std::optional<GlyphStyle>& given :
         {std::optional(KnownStyle()), std::optional<GlyphStyle>()}) {
      SCOPED_TRACE(std::string(c.game_characters) + " U+" +
                   std::to_string(static_cast<std::uint32_t>(c.accented)) +
                   (given ? " style given" : " style found"));
      ComposedGlyphsOptions options;
      if (given) options.drawing.style = *given;
      const ComposedAndDrawn made =
          ComposeAndDrawGlyphs(font_bytes_, styled, {c.accented}, options);
      ASSERT_EQ(made.composed.size(), 1u);
      EXPECT_EQ(made.composed[0].from, c.from);
      const Glyph base = GlyphOf(styled, c.base);
      const Glyph composed = GlyphOf(Added(made, c.accented));
      const InkBox mark = FillBox(composed, &base);
      EXPECT_EQ(Against(mark, FillBox(base)), expected) << "the outline moved the mark";
      for (std::int64_t y = base.top; y < base.top + base.picture.height; ++y) {
        for (std::int64_t x = base.left; x < base.left + base.picture.width; ++x) {
          if (base.InkAndFill(x, y).second < 0.5) continue;
          EXPECT_GE(composed.InkAndFill(x, y).second, 0.5)
              << x << "," << y << ": the mark's outline over the letter's fill";
        }
      }
      // The outline and shadow around the mark are those make-font draws on the letter whole.
      const MarkBands bands = MarkBandsOf(composed, base);
      const MarkBands expected_bands =
          MarkBandsOf(GlyphOf(drawn_whole, c.accented), GlyphOf(drawn_whole, c.base));
      EXPECT_NEAR(bands.left, expected_bands.left, 0.5) << "left";
      EXPECT_NEAR(bands.top, expected_bands.top, 0.5) << "top";
      EXPECT_NEAR(bands.right, expected_bands.right, 0.5) << "right";
      EXPECT_GE(bands.right, kOutline + kShadowDx) << "the outline and shadow on the right";
    }
  }
}

TEST_F(ComposedStyled, TheGamesOwnMarkIsReadThroughTheTexturesCompression) {
  // DXT5 leaves the black outline a little green: not taken for the mark's fill, which would
  // make the caron too wide to be one.
  const GameFont game = Game(kWithMarks, KnownStyle(), false);
  const ComposedAndDrawn made = ComposeAndDrawGlyphs(font_bytes_, game, {U'Č', U'č'}, {});
  ASSERT_EQ(made.composed.size(), 2u);
  EXPECT_EQ(made.composed[0].from, ComposedLetter::MarkFrom::kFont);
  EXPECT_EQ(made.composed[0].mark, U"\u02C7") << "said once";
  EXPECT_EQ(made.composed[1].from, ComposedLetter::MarkFrom::kGame);
}

TEST_F(ComposedStyled, AReplacedLetterKeepsTheGamesPairsAndNothingIsComposedOnRedrawnLetters) {
  GameFont game = Game("32-126,U+02C7,U+010D", {});
  game.font.kernings = {{'T', 'c', -3}, {'c', 'o', -2}};
  // č replaced: composed anew from the game's c, with the game's pairs (none) and no new ones.
  ComposedAndDrawn made = ComposeAndDrawGlyphs(font_bytes_, game, {U'č'}, {});
  ASSERT_EQ(made.composed.size(), 1u);
  EXPECT_EQ(made.composed[0].from, ComposedLetter::MarkFrom::kGame);
  EXPECT_TRUE(made.glyphs.added.kernings.empty()) << made.glyphs.added.kernings.size();
  // č beside ě, new: ě kerns as e, č still not at all.
  game.font.kernings.push_back({'e', 'c', -1});
  made = ComposeAndDrawGlyphs(font_bytes_, game, {U'č', U'ě'}, {});
  for (const KerningRecord& pair : made.glyphs.added.kernings) {
    EXPECT_TRUE(pair.first == U'ě' || pair.second == U'ě') << pair.first << " " << pair.second;
    EXPECT_FALSE(pair.first == U'č' || pair.second == U'č') << pair.first << " " << pair.second;
  }
  EXPECT_FALSE(made.glyphs.added.kernings.empty());

  // The c being drawn anew: č is drawn from the font file, not composed on pixels that leave the
  // texture. The caron drawn anew: č takes the font file's.
  ComposedGlyphsOptions options;
  options.redrawn = {U'c'};
  made = ComposeAndDrawGlyphs(font_bytes_, game, {U'č'}, options);
  EXPECT_TRUE(made.composed.empty());
  ASSERT_EQ(made.glyphs.added.glyphs.size(), 1u);
  EXPECT_EQ(made.glyphs.added.glyphs[0].character, U'č');
  options.redrawn = {U'ˇ'};
  made = ComposeAndDrawGlyphs(font_bytes_, game, {U'č'}, options);
  ASSERT_EQ(made.composed.size(), 1u);
  EXPECT_EQ(made.composed[0].from, ComposedLetter::MarkFrom::kFont);
}

}  // namespace
}  // namespace quib
