/*
 * Turns an option's text into a number within given bounds.
 */
#include "cli/whole_number.h"

#include <charconv>

namespace quibconv {

std::optional<long> ReadWholeNumber(std::string_view text, long first, long last) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so "12x" leaves end before the x and
  // gives none.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < first ||
      value > last) {
    return std::nullopt;
  }
  return value;
}

}  // namespace quibconv
