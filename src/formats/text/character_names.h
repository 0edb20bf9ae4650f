#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

// A font's character as a user reads it: its code, then the character itself where showing it
// can neither mislead nor disturb a terminal ("U+0159 ř", "U+0020" for the space, "U+202E" for a
// direction override). An id that is no Unicode character is shown as a number ("id -1").
std::string CharacterText(std::int32_t id);

// The name of the Unicode block that holds the character ("Latin Extended-A"), or "No block".
// The names are Unicode's own (Blocks.txt of Debian's unicode-data, built in).
std::string_view UnicodeBlockName(char32_t character);

}  // namespace quib
