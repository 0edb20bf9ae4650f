#include <cstdint>
#include <limits>

#include "formats/number_readings.h"

namespace quib {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal prefix at the start of text, or 0 when there is none.
std::size_t HexPrefixLength(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  return 0;
}

std::optional<std::uint32_t> ReadHexBits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t bits = 0;
  for (char c : digits) {
    const int value = HexDigitValue(c);
    if (value < 0) return std::nullopt;
    bits = bits << 4 | static_cast<std::uint64_t>(value);
    if (bits > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(bits);
}

// The magnitude of a decimal number, as long as it stays within the reach of a signed 32-bit
// value (2147483648 for a negative one).
std::optional<std::uint64_t> ReadDecimalMagnitude(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > std::uint64_t{1} << 31) return std::nullopt;
  }
  return magnitude;
}

}  // namespace

std::optional<std::int32_t> ReadStrictInteger(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  text.remove_prefix(at);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);

  if (const std::size_t prefix = HexPrefixLength(text); prefix != 0) {
    const auto bits = ReadHexBits(text.substr(prefix));
    if (!bits) return std::nullopt;
    // Negation wraps in 32 bits, as the pattern is already signed.
    const std::uint32_t result = negative ? 0u - *bits : *bits;
    return static_cast<std::int32_t>(result);
  }

  const auto magnitude = ReadDecimalMagnitude(text);
  if (!magnitude) return std::nullopt;
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  if (*magnitude > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(*magnitude);
}

}  // namespace quib
