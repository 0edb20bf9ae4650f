#pragma once

#include <optional>
#include <string>

namespace quib {

// A character's full canonical decomposition into a base letter and the marks on it, in
// Unicode's order (ǖ: u, then U+0308 and U+0304); from HarfBuzz's Unicode data.
struct Decomposition {
  char32_t base = 0;
  std::u32string marks;
};

// None for a character that is not a base with at least one mark (a letter without accents, a
// Hangul syllable, a singleton such as the Ohm sign, marks on a mark); a singleton that stands for
// a letter with marks is that letter's.
std::optional<Decomposition> DecompositionOf(char32_t character);

// Whether the mark stands above its base (Unicode's combining classes of marks above), where a
// soft-dotted letter such as i loses its dot.
bool IsMarkAbove(char32_t mark);

}  // namespace quib
