// quibconv add-glyphs in the game's style: letters added to a font make-font drew with a known
// outline and shadow carry that outline and shadow, measured on the result's pixels, whether the
// style is given or found by --match-style; and they stand on the game's baseline as tall as its
// own styled letters.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/run_quibconv.h"
#include "game_font/bitmap_font.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::RunQuibconv;
using test::TempFolder;

const std::string kDejaVuSans = test::kDejaVuSansPath;

// A font read back with its texture's pixels.
struct ReadFont {
  BitmapFont font;
  RgbaPicture texture;

  explicit ReadFont(const std::string& path)
      : font(ReadBitmapFont(path)), texture(ReadBitmapFontTexture(font)) {}

  const GlyphRecord& Glyph(char32_t character) const {
    const GlyphRecord* glyph = font.Lookup().Find(static_cast<std::int32_t>(character));
    if (glyph == nullptr) throw std::runtime_error("no such glyph");
    return *glyph;
  }
  // A pixel of the glyph's rectangle: its green (the fill is white, the outline and shadow black
  // or dark red) and its alpha, from 0 to 1.
  std::pair<double, double> FillAndInk(const GlyphRecord& glyph, int x, int y) const {
    const unsigned char* pixel =
        &texture.pixels[(std::size_t(glyph.y + y) * texture.width + glyph.x + x) * 4];
    return {pixel[1] / 255.0, pixel[3] / 255.0};
  }
};

// Along a line of a glyph's pixels: the ink that is not fill before the fill begins and after it
// ends, in pixels (an edge counts as the part of a pixel it covers): the outline, and beyond it
// on one side the shadow.
struct Bands {
  double before = 0, after = 0;
  int fill_first = -1, fill_last = -1;
};

Bands BandsAlong(const std::vector<std::pair<double, double>>& line) {
  Bands bands;
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    if (line[i].first >= 0.5 && line[i].second >= 0.5) {
      if (bands.fill_first < 0) bands.fill_first = i;
      bands.fill_last = i;
    }
  }
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    const double not_fill = line[i].second * (1 - line[i].first);
    if (i <= bands.fill_first) bands.before += not_fill;
    if (i >= bands.fill_last) bands.after += not_fill;
  }
  return bands;
}

// The rows of a glyph with ink, from the line's top: first and one past the last.
std::pair<int, int> InkRows(const ReadFont& font, const GlyphRecord& glyph) {
  int top = -1, bottom = -1;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (font.FillAndInk(glyph, x, y).second == 0) continue;
      if (top < 0) top = glyph.yoffset + y;
      bottom = glyph.yoffset + y + 1;
    }
  }
  return {top, bottom};
}

// The game: DejaVu Sans at 32 px drawn in a style. The letters added are Cyrillic І and Н,
// which DejaVu Sans draws as it draws the game's I and H.
std::string MakeGame(const TempFolder& folder, const std::vector<std::string>& style) {
  const std::string game = (folder / "game.quib").string();
  std::vector<std::string> arguments{"make-font", kDejaVuSans, "-q",     "-o",
                                     game,        "--size",    "32",     "--chars",
                                     "32-126",    "--texture", "512x512"};
  arguments.insert(arguments.end(), style.begin(), style.end());
  const auto made = RunQuibconv(arguments);
  EXPECT_EQ(made.status, 0) << made.err;
  return game;
}

// An outline's width and a shadow's offset, in pixels.
struct Style {
  int outline, dx, dy;
};

TEST(AddGlyphsStyle, NewLettersCarryTheOutlineAndShadowOnTheGamesBaseline) {
  const struct {
    const char* name;
    std::vector<std::string> game_style;  // make-font's
    std::vector<std::string> add_style;   // add-glyphs'
    std::string printed;                  // what --match-style says it found
    Style carried;                        // what the new letters must carry
    bool games_own;                       // the game's style: records as its I's and H's
  } cases[] = {
      // An outline wider than the strokes, whose colour the game's opaque pixels have most:
      // the letters are filled with the colour deepest inside the game's, white.
      {"given",
       {"--outline", "3", "--outline-colour", "800000", "--shadow", "2,2,800000"},
       {"--outline", "3", "--outline-colour", "800000", "--shadow", "2,2,800000"},
       "",
       {3, 2, 2},
       true},
      {"matched",
       {"--outline", "2", "--shadow", "1,1"},
       {"--match-style"},
       "fill FFFFFF, outline 2 px 000000, shadow 1,1 000000",
       {2, 1, 1},
       true},
      {"an option given wins over the one found",
       {"--outline", "2", "--shadow", "1,1"},
       {"--match-style", "--shadow", "-1,2"},
       "fill FFFFFF, outline 2 px 000000, shadow 1,1 000000",
       {2, -1, 2},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string game = MakeGame(folder, c.game_style);
    const std::string out = (folder / "out.quib").string();
    std::vector<std::string> arguments{"add-glyphs",    game, "--font", kDejaVuSans, "--chars",
                                       "U+0406,U+041D", "-o", out};
    arguments.insert(arguments.end(), c.add_style.begin(), c.add_style.end());
    const auto result = RunQuibconv(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    const bool printed = result.out.find(game + ": " + c.printed + "\n") != std::string::npos;
    EXPECT_EQ(printed, !c.printed.empty()) << result.out;

    const ReadFont font(out);
    const GlyphRecord& stem = font.Glyph(U'І');
    std::vector<std::pair<double, double>> row, column;
    for (int x = 0; x < stem.width; ++x) row.push_back(font.FillAndInk(stem, x, stem.height / 2));
    const Bands across = BandsAlong(row);
    ASSERT_GE(across.fill_first, 0) << "no fill across the stem";
    for (int y = 0; y < stem.height; ++y) {
      column.push_back(font.FillAndInk(stem, (across.fill_first + across.fill_last) / 2, y));
    }
    const Bands down = BandsAlong(column);
    EXPECT_NEAR(across.before, c.carried.outline + std::max(0, -c.carried.dx), 0.5);
    EXPECT_NEAR(across.after, c.carried.outline + std::max(0, c.carried.dx), 0.5);
    EXPECT_NEAR(down.before, c.carried.outline + std::max(0, -c.carried.dy), 0.5);
    EXPECT_NEAR(down.after, c.carried.outline + std::max(0, c.carried.dy), 0.5);

    // Н's ink from the same top to the same bottom as the game's H.
    EXPECT_EQ(InkRows(font, font.Glyph(U'Н')), InkRows(font, font.Glyph(U'H')));
    if (c.games_own) {
      // Drawn in the game's own style at its own size: the same rectangles, offsets and advance.
      for (const auto& [added, own] : {std::pair{U'І', U'I'}, std::pair{U'Н', U'H'}}) {
        const GlyphRecord& a = font.Glyph(added);
        const GlyphRecord& b = font.Glyph(own);
        EXPECT_EQ(std::vector<int>({a.width, a.height, a.xoffset, a.yoffset, a.xadvance}),
                  std::vector<int>({b.width, b.height, b.xoffset, b.yoffset, b.xadvance}));
      }
    }
  }
}

// A style that leaves nothing of the game's letters is refused, and nothing is written.
TEST(AddGlyphsStyle, AStyleTallerThanTheGamesLettersIsRefused) {
  TempFolder folder;
  const std::string game = MakeGame(folder, {});
  const auto result = RunQuibconv(
      {"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+041D", "--outline", "12"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: " + kDejaVuSans +
                            ": Error - The outline, shadow and emboldening add 24 px to the "
                            "letters' height, and the game's letters are 23 px tall with them; "
                            "give --size.\n");
  EXPECT_EQ(folder.Listing(), "game.quib");
}

}  // namespace
}  // namespace quib
