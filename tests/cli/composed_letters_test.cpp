// quibconv add-glyphs composing accented letters from the game's own: what it says it composed,
// --no-compose drawing them all from the font file, and letters whose base the game lacks drawn
// from it as before.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/text/character_set.h"
#include "game_font/bitmap_font.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;

const std::string kDejaVuSans = test::kDejaVuSansPath;

// DejaVu Sans at 24 px: ASCII and the caron.
std::string MakeGame(const TempFolder& folder) {
  const std::string game = (folder / "game.quib").string();
  const auto made = RunQuibconv({"make-font", kDejaVuSans, "-q", "-o", game, "--size", "24",
                                 "--chars", "32-126,U+02C7", "--texture", "256x256"});
  EXPECT_EQ(made.status, 0) << made.err;
  return game;
}

TEST(ComposedLetters, SaysWhichLettersWereComposedFromWhatAndNoComposeDrawsThemAll) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  // Č, č and ď from the game's C, c and d; й, whose base и the game lacks, from the font file.
  const std::vector<std::string> adding = {"add-glyphs", game,      "--font",
                                           kDejaVuSans,  "--chars", "U+010C,U+010D,U+010F,U+0439"};
  const std::string composed_line =
      game +
      ": composed: \xC4\x8C = C + \xCB\x87 (game's, flattened), \xC4\x8D = c + \xCB\x87 "
      "(game's), \xC4\x8F = d + \xE2\x80\x99 (font's)\n";

  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments = adding;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunQuibconv(arguments);
  };
  auto result = with({"--dry-run"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(composed_line), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(": 4 glyphs would be added, "), std::string::npos) << result.out;
  EXPECT_EQ(ReadFile(game), before);

  const std::string composed = (folder / "composed.quib").string();
  result = with({"-o", composed});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(composed_line), std::string::npos) << result.out;

  const std::string drawn = (folder / "drawn.quib").string();
  result = with({"--no-compose", "-o", drawn});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find("composed:"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(": 4 glyphs added, "), std::string::npos) << result.out;
  EXPECT_NE(ReadFile(drawn), ReadFile(composed));

  result = with({"-q", "-o", (folder / "quiet.quib").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(folder / "quiet.quib"), ReadFile(composed)) << "the same letters every time";

  // Every letter of the text is in the composed font, and check finds nothing wrong in it.
  const auto checked = RunQuibconv({"check", composed, "--chars", "U+010C,U+010D,U+010F,U+0439"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// The kerning pairs of a font, as a set: a run appends its own after the game's.
using Pairs = std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;
Pairs PairsOf(const std::string& font) {
  Pairs pairs;
  for (const KerningRecord& pair : ReadBitmapFont(font).kernings) {
    pairs.emplace(pair.first, pair.second, pair.amount);
  }
  return pairs;
}

// The pairs of `from` that `in` lacks, "first second amount" each, to show.
std::string PairsLacking(const Pairs& from, const Pairs& in) {
  std::string lacking;
  for (const auto& [first, second, amount] : from) {
    if (in.contains({first, second, amount})) continue;
    lacking += " (" + std::to_string(first) + " " + std::to_string(second) + " " +
               std::to_string(amount) + ")";
  }
  return lacking;
}

// "U+00A0,U+00A4,...", as --chars takes them.
std::string CodesText(const std::vector<char32_t>& characters) {
  std::string text;
  for (const char32_t character : characters) {
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", text.empty() ? "" : ",",
                  static_cast<unsigned>(character));
    text += code;
  }
  return text;
}

// Letters added in two runs kern as in one: in the second run the first run's composed letters
// are the game's, and still kern as their base letters, against the letters the font file draws
// (quotes and guillemets, Ł) as against the rest.
TEST(ComposedLetters, TwoRunsGiveThePairsOfOne) {
  const struct {
    const char* font;
    bool alternate;  // the letters split one by one, else in two halves
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", false},
  };
  std::vector<char32_t> letters;
  for (const char32_t character : ParseCharacterSet("cp1250")) {
    if (character >= 0xA0) letters.push_back(character);
  }
  std::vector<char32_t> first, second;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.font) + (c.alternate ? ", alternate letters" : ", two halves"));
    first.clear();
    second.clear();
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const bool in_first = c.alternate ? i % 2 == 0 : i < letters.size() / 2;
      (in_first ? first : second).push_back(letters[i]);
    }
    TempFolder folder;
    const std::string font = test::DebianFontPath(c.font);
    const std::string game = (folder / "game.quib").string();
    ASSERT_EQ(RunQuibconv({"make-font", font, "-q", "-o", game, "--size", "24", "--chars", "32-126",
                           "--texture", "256x256"})
                  .status,
              0);
    const std::string one = (folder / "one.quib").string();
    const std::string half = (folder / "half.quib").string();
    const std::string two = (folder / "two.quib").string();
    const auto add = [&](const std::string& from, const std::vector<char32_t>& characters,
                         const std::string& to) {
      const auto result = RunQuibconv(
          {"add-glyphs", from, "-q", "--font", font, "--chars", CodesText(characters), "-o", to});
      EXPECT_EQ(result.status, 0) << result.err;
    };
    add(game, letters, one);
    add(game, first, half);
    add(half, second, two);
    const Pairs in_one = PairsOf(one), in_two = PairsOf(two);
    EXPECT_GT(in_one.size(), PairsOf(game).size()) << "the new letters kern";
    EXPECT_EQ(PairsLacking(in_one, in_two), "") << "pairs of one run that two lack";
    EXPECT_EQ(PairsLacking(in_two, in_one), "") << "pairs of two runs that one lacks";
  }
}

TEST(ComposedLetters, NoComposeBelongsToAddGlyphs) {
  const auto result = RunQuibconv({"info", "--no-compose", "game.quib"});
  EXPECT_EQ(result.status, 2);
  const std::string refusal =
      "quibconv: --font, --dry-run and --no-compose apply to add-glyphs only\n";
  EXPECT_EQ(result.err.substr(0, refusal.size()), refusal);
}

}  // namespace
}  // namespace quib
