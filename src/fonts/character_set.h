#pragma once

#include <string_view>
#include <vector>

namespace quib {

// The characters a font is made for, from a text such as "32-126,160-255" (codes and ranges of
// codes, decimal, separated by commas) or "cp1250" (every character Windows-1250 has, control
// characters aside). Sorted, each once. Throws Exception saying what is wrong with the text.
std::vector<char32_t> ParseCharacterSet(std::string_view text);

// The most characters a set may hold: far more than any game's font has, and a bound on the
// work and the report.
inline constexpr std::size_t kLargestCharacterSet = 65536;

}  // namespace quib
