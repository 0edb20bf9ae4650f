#pragma once

#include <cstdint>
#include <cstring>

namespace quib {

// The most characters WriteDecimal writes: "-2147483648".
inline constexpr int kLongestDecimal = 11;

namespace decimal_detail {
// "00" "01" ... "99": two digits per division, which halves the divisions of a long number.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
}  // namespace decimal_detail

// Writes value in decimal, with a leading '-' when negative, at `at` and returns the end of the
// number. Formatting numbers is most of the work of unpacking a large font, so this stays small
// enough to inline: the digits are made backwards in a scratch buffer and moved as one block of
// kLongestDecimal bytes, so the kLongestDecimal bytes from `at` on must be writable whatever the
// number; those past its end are left undefined.
inline char* WriteDecimal(char* at, std::int32_t value) {
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    magnitude = 0u - magnitude;  // also right for the lowest value, whose negation overflows int32
  }
  char scratch[2 * kLongestDecimal] = {};
  char* const end = scratch + kLongestDecimal;
  char* first = end;
  while (magnitude >= 100) {
    const char* pair = decimal_detail::kDigitPairs + 2 * (magnitude % 100);
    magnitude /= 100;
    *--first = pair[1];
    *--first = pair[0];
  }
  if (magnitude >= 10) {
    const char* pair = decimal_detail::kDigitPairs + 2 * magnitude;
    *--first = pair[1];
    *--first = pair[0];
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  std::memcpy(at, first, kLongestDecimal - 1);  // the digits of a negative number are one fewer
  return at + (end - first);
}

}  // namespace quib
