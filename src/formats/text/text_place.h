#pragma once

#include <cstdint>
#include <string_view>

namespace quib {

// Where a character stands in a text file: its line and its column, both counted from 1, the
// column in characters (a tab counts as one, whatever width an editor gives it).
struct TextPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;

  // The place one character further on the same line.
  TextPlace Next() const { return {line, column + 1}; }
};

// What a text cannot hold, said the one way every text's fault is: throws Exception with the
// message "Error - WHAT at line L, column C" (without the column when it is 0, not known).
[[noreturn]] void FailAt(std::string_view what, TextPlace place);

// Faults more than one kind of text can have.
inline constexpr std::string_view kHalfSurrogatePair = "Half a UTF-16 surrogate pair";
inline constexpr std::string_view kNulCharacter = "A NUL character";

// The value of a hexadecimal digit, or -1 for a character that is none.
constexpr int HexadecimalDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

}  // namespace quib
