// quibconv add-glyphs composing accented letters from the game's own: what it says it composed,
// --no-compose drawing them all from the font file, and letters whose base the game lacks drawn
// from it as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_quibconv.h"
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

TEST(ComposedLetters, NoComposeBelongsToAddGlyphs) {
  const auto result = RunQuibconv({"info", "--no-compose", "game.quib"});
  EXPECT_EQ(result.status, 2);
  const std::string refusal =
      "quibconv: --font, --dry-run and --no-compose apply to add-glyphs only\n";
  EXPECT_EQ(result.err.substr(0, refusal.size()), refusal);
}

}  // namespace
}  // namespace quib
