#pragma once

#include <optional>

#include "formats/text/text_place.h"

namespace quib {

// A \u escape of JSON and of Java properties is a UTF-16 code unit in four hexadecimal digits.
inline constexpr std::string_view kFourHexadecimalDigits =
    "An escape of a UTF-16 code unit needs four hexadecimal digits";

// Characters that a text's escapes give as UTF-16 code units (JSON's "\ud83d\ude00" for one
// emoji), put together: a high surrogate waits for the low one that the very next escape gives.
class Utf16Escapes {
 public:
  // The unit an escape at place gives: the character it makes, with the place it stands at (a
  // pair's at its first escape), or nothing while the first half of a pair waits. Throws for a
  // low surrogate that no high one begins, and for a high one while another waits.
  struct Character {
    char32_t code;
    TextPlace place;
  };
  std::optional<Character> Take(char16_t unit, TextPlace place) {
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (waiting_) {
      if (!low) FailAt(kHalfSurrogatePair, high_place_);
      waiting_ = false;
      const char32_t code = 0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) +
                            (static_cast<char32_t>(unit) - 0xDC00);
      return Character{code, high_place_};
    }
    if (low) FailAt(kHalfSurrogatePair, place);
    if (high) {
      waiting_ = true;
      high_ = unit;
      high_place_ = place;
      return std::nullopt;
    }
    return Character{unit, place};
  }

  // Anything but another unit comes next (a character, another escape, the string's end):
  // throws when half a pair waits for its other half.
  void Interrupt() const {
    if (waiting_) FailAt(kHalfSurrogatePair, high_place_);
  }

 private:
  bool waiting_ = false;
  char16_t high_ = 0;
  TextPlace high_place_;
};

}  // namespace quib
