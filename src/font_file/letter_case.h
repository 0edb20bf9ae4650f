#pragma once

namespace quib {

// Whether Unicode counts the character a small letter (general category Ll), such as the
// letters a lower-case-only language adds; from HarfBuzz's Unicode data.
bool IsSmallLetter(char32_t character);

// Whether it counts it a letter at all (any of the L categories).
bool IsLetter(char32_t character);

// Whether it counts it a mark, which stands on the character before it (any of the M categories).
bool IsMark(char32_t character);

}  // namespace quib
