// quibconv add-glyphs with composing, --replace and --glyph together: a replaced accented letter
// composed anew from the game's letter and mark keeps the game's kerning pairs; a letter whose
// base is replaced or drawn by hand is drawn from the font file, not composed on the old pixels
// that leave the texture; --dry-run says the same and writes nothing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

const std::string kDejaVuSans = test::kDejaVuSansPath;

// UTF-8 of the letters the cases name.
const std::string kCaron = "\xCB\x87", kCCaron = "\xC4\x8D", kECaron = "\xC4\x9B";

std::set<std::pair<std::int32_t, std::int32_t>> PairsOf(const BitmapFont& font) {
  std::set<std::pair<std::int32_t, std::int32_t>> pairs;
  for (const KerningRecord& pair : font.kernings) pairs.emplace(pair.first, pair.second);
  return pairs;
}

TEST(AddGlyphsTogether, ReplacedAndHandDrawnLettersAndTheLettersComposedOnThem) {
  TempFolder folder;
  // DejaVu Sans at 24 px with the caron and č: ASCII's kerning pairs, some with c.
  const std::string game = (folder / "game.quib").string();
  const auto made = RunQuibconv({"make-font", kDejaVuSans, "-q", "-o", game, "--size", "24",
                                 "--chars", "32-126,U+02C7,U+010D", "--texture", "256x256"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string before = ReadFile(game);
  const BitmapFont game_font = ReadBitmapFont(game);
  const RgbaPicture white{5, 8, std::vector<unsigned char>(5 * 8 * 4, 0xFF)};
  std::string png;
  WritePng(white, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  WriteFile(folder / "hand.png", png);
  const std::string hand = (folder / "hand.png").string();

  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string composed;    // the report's line, or empty when nothing is composed
    std::string on_redrawn;  // the line on letters not composed on a base drawn anew
    std::string counts;
    std::vector<char32_t> without_new_pairs;  // letters the game had, kept with its own pairs
  } cases[] = {
      // č drawn anew from the game's c and caron, in its record's place, with the game's pairs.
      {"replace c-caron",
       {"--replace", "U+010D"},
       "composed: " + kCCaron + " = c + " + kCaron + " (game's)",
       "",
       "0 glyphs{} added, 1 replaced, 0 kerning pairs",
       {U'č'}},
      // c replaced too: č is not composed on the old c, whose pixels are cleared; both are drawn
      // from the font file.
      {"replace c and c-caron",
       {"--replace", "U+0063,U+010D"},
       "",
       "drawn from the font file, their base drawn anew: " + kCCaron + " (c)",
       "0 glyphs{} added, 2 replaced, 0 kerning pairs",
       {U'c', U'č'}},
      // c drawn by hand: č comes from the font file, ě, new, is composed on the game's e and
      // kerns as e does.
      {"hand-drawn c",
       {"--glyph", "c=" + hand, "--replace", "U+010D", "--chars", "U+011B"},
       "composed: " + kECaron + " = e + " + kCaron + " (game's)",
       "drawn from the font file, their base drawn anew: " + kCCaron + " (c)",
       "1 glyph{} added, 2 replaced, ",
       {U'c', U'č'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = (folder / "out.quib").string();
    std::vector<std::string> arguments{"add-glyphs", game, "--font", kDejaVuSans};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto with = [&](const std::vector<std::string>& extra) {
      std::vector<std::string> all = arguments;
      all.insert(all.end(), extra.begin(), extra.end());
      return RunQuibconv(all);
    };
    const auto counts = [&](const std::string& would) {
      std::string line = c.counts;
      return line.replace(line.find("{}"), 2, would);
    };

    auto result = with({"--dry-run", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string composed_line = game + ": " + c.composed + "\n";
    if (c.composed.empty()) {
      EXPECT_EQ(result.out.find("composed:"), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find(composed_line), std::string::npos) << result.out;
    }
    const std::string on_redrawn_line = game + ": " + c.on_redrawn + "\n";
    EXPECT_EQ(result.out.find(on_redrawn_line) != std::string::npos, !c.on_redrawn.empty())
        << result.out;
    EXPECT_NE(result.out.find(counts(" would be")), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(kCCaron + ": "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(", in place of the game's\n"), std::string::npos) << result.out;
    EXPECT_EQ(ReadFile(game), before);
    EXPECT_EQ(folder.Listing(), "game.quib hand.png") << "a dry run writes nothing";

    result = with({"-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    if (!c.composed.empty()) {
      EXPECT_NE(result.out.find(composed_line), std::string::npos) << result.out;
    }
    EXPECT_NE(result.out.find(counts("")), std::string::npos) << result.out;
    EXPECT_EQ(ReadFile(game), before);

    // The game's pairs stay as they were, in order; the replaced letters gain none.
    const BitmapFont written = ReadBitmapFont(out);
    ASSERT_GE(written.kernings.size(), game_font.kernings.size());
    EXPECT_EQ(written.glyphs.size() - game_font.glyphs.size(), c.counts[0] - '0');
    for (std::size_t i = 0; i < game_font.kernings.size(); ++i) {
      EXPECT_EQ(written.kernings[i].first, game_font.kernings[i].first);
      EXPECT_EQ(written.kernings[i].second, game_font.kernings[i].second);
      EXPECT_EQ(written.kernings[i].amount, game_font.kernings[i].amount);
    }
    const auto game_pairs = PairsOf(game_font);
    for (const auto& [first, second] : PairsOf(written)) {
      if (game_pairs.contains({first, second})) continue;
      for (const char32_t kept : c.without_new_pairs) {
        EXPECT_NE(first, static_cast<std::int32_t>(kept)) << first << " " << second;
        EXPECT_NE(second, static_cast<std::int32_t>(kept)) << first << " " << second;
      }
    }
    const auto checked = RunQuibconv({"check", out, "--chars", "32-126,U+010D"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::filesystem::remove(out);
  }
}

}  // namespace
}  // namespace quib
