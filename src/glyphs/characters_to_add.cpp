/*
 * Splits the requested characters between the font file and the game's existing glyphs, hand-drawn
 * pictures taking precedence over both, and strips the new kerning pairs of a single character.
 */
#include "glyphs/characters_to_add.h"

#include <algorithm>
#include <functional>
#include <set>

#include "errors/errors.h"

namespace quib {

CharactersToAdd SortCharactersToAdd(const GameFont& game, const std::vector<char32_t>& asked,
                                    const std::vector<char32_t>& replaced,
                                    const std::vector<HandDrawnGlyph>& hand_drawn) {
  QUIB_ASSERT(std::adjacent_find(asked.begin(), asked.end(), std::greater_equal<>()) ==
              asked.end());  // sorted, each once
  std::set<char32_t> by_hand;
  for (const HandDrawnGlyph& glyph : hand_drawn) by_hand.insert(glyph.character);
  const std::set<char32_t> drawn_anew(replaced.begin(), replaced.end());
  const FirstGlyphs there = game.font.Lookup();
  CharactersToAdd sorted;
  for (const char32_t character : asked) {
    if (by_hand.contains(character) || drawn_anew.contains(character)) continue;
    const bool has = there.Find(static_cast<std::int32_t>(character)) != nullptr;
    (has ? sorted.already_there : sorted.from_font).push_back(character);
  }
  // The loop above skipped these, so each enters once, asked for or not; the set has already
  // merged duplicates in replaced.
  for (const char32_t character : drawn_anew) {
    if (!by_hand.contains(character)) sorted.from_font.push_back(character);
  }
  // Replaced characters were appended last: A and C missing from the game, with B replaced, stand
  // as A, C, B here, while ComposeAndDrawGlyphs asserts strictly ascending order.
  std::sort(sorted.from_font.begin(), sorted.from_font.end());
  return sorted;
}

void DropPairsOf(char32_t character, GlyphsToAdd& added) {
  const auto id = static_cast<std::int32_t>(character);
  // Only the pairs to be added are filtered, on either side; the game's own in game.font.kernings
  // stay.
  std::erase_if(added.kernings,
                [id](const KerningRecord& pair) { return pair.first == id || pair.second == id; });
}

}  // namespace quib
