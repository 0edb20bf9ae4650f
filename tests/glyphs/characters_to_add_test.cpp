// What becomes of the characters asked for in a game's font: left as the game has them, drawn
// from the font file, drawn anew in place of the game's, or given by a picture.

#include "glyphs/characters_to_add.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

GameFont GameWith(const std::u32string& characters) {
  GameFont game;
  for (const char32_t c : characters) {
    GlyphRecord glyph;
    glyph.id = static_cast<std::int32_t>(c);
    game.font.glyphs.push_back(glyph);
  }
  return game;
}

TEST(CharactersToAdd, EachCharacterGoesOneWay) {
  const GameFont game = GameWith(U"abx");
  const std::vector<HandDrawnGlyph> by_hand = {{U'd', "d.png", {}}, {U'x', "x.png", {}}};
  const struct {
    const char* name;
    std::vector<char32_t> asked, replaced;
    std::vector<char32_t> from_font, already_there;
  } cases[] = {
      {"the game's kept, the rest drawn", {U'a', U'c'}, {}, {U'c'}, {U'a'}},
      {"a picture's neither", {U'a', U'c', U'd'}, {}, {U'c'}, {U'a'}},
      // b is replaced unasked; x is replaced but given by a picture.
      {"the replaced drawn anew, asked or not", {U'a', U'c'}, {U'x', U'b'}, {U'b', U'c'}, {U'a'}},
      {"a replaced one asked for too, once", {U'b', U'c'}, {U'b'}, {U'b', U'c'}, {}},
      {"nothing asked", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CharactersToAdd sorted = SortCharactersToAdd(game, c.asked, c.replaced, by_hand);
    EXPECT_EQ(sorted.from_font, c.from_font);
    EXPECT_EQ(sorted.already_there, c.already_there);
  }
}

TEST(CharactersToAdd, AHandDrawnLetterLosesTheFontFilesPairsAndNoOther) {
  GlyphsToAdd added;
  added.kernings = {{U'A', U'V', -2}, {U'V', U'ř', -1}, {U'ř', U'A', 1}, {U'T', U'o', -3}};
  DropPairsOf(U'ř', added);
  ASSERT_EQ(added.kernings.size(), 2u);
  EXPECT_EQ(added.kernings[0].second, U'V');
  EXPECT_EQ(added.kernings[1].first, U'T');
}

}  // namespace
}  // namespace quib
