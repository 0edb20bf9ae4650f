#include "formats/text/characters_without_ink.h"

#include <algorithm>
#include <iterator>

namespace quib {

namespace {

struct CharacterRange {
  char32_t first;
  char32_t last;
};

// Generated when the build is configured, from DerivedGeneralCategory.txt: {first, last} of
// every range of the categories above, in the file's order.
constexpr CharacterRange kDrawingNothing[] = {
#include "formats/text/characters_without_ink.inc"
};

}  // namespace

bool DrawsNothingByNature(char32_t character) {
  return std::any_of(std::begin(kDrawingNothing), std::end(kDrawingNothing),
                     [character](const CharacterRange& range) {
                       return character >= range.first && character <= range.last;
                     });
}

}  // namespace quib
