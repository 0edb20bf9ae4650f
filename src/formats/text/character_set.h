#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"

namespace quib {

// The characters a font is made for, or checked for, from a text such as "32-126,160-255" or
// "U+4E00-U+9FFF" (codes and ranges of codes separated by commas; a code in decimal, or in hex
// after U+ or 0x, either letter case) or "cp1250" (every character Windows-1250 has, control
// characters aside). Sorted, each once. Throws InvalidCharacterSet saying what is wrong with the
// text.
std::vector<char32_t> ParseCharacterSet(std::string_view text);

// A text that is not a character set: "Error - Invalid character set "A", ...". Problem() is the
// message without its "Error - ", for a front end that reports the text as a wrong option.
class InvalidCharacterSet : public Exception {
 public:
  explicit InvalidCharacterSet(const std::string& problem)
      : Exception("Error - " + problem), problem_(problem) {}
  const std::string& Problem() const noexcept { return problem_; }

 private:
  std::string problem_;
};

// The most characters a set may hold: far more than any game's font has, and a bound on the
// work and the report.
inline constexpr std::size_t kLargestCharacterSet = 65536;

}  // namespace quib
