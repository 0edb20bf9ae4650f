#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace quib {

// The most characters WriteDecimal writes: "-2147483648".
inline constexpr int kLongestDecimal = 11;

namespace decimal_detail {

// "0000" "0001" ... "9999" one after another, then room for an over-long read at the end. Four
// digits at a time turn most numbers of a font into one look-up.
inline constexpr std::size_t kGroup = 4;
inline constexpr std::uint32_t kGroupLimit = 10000;
inline constexpr auto kDigitGroups = [] {
  std::array<char, kGroupLimit * kGroup + kGroup> groups{};
  for (std::uint32_t n = 0; n < kGroupLimit; ++n) {
    std::uint32_t rest = n;
    for (std::size_t i = kGroup; i-- > 0; rest /= 10) {
      groups[n * kGroup + i] = static_cast<char>('0' + rest % 10);
    }
  }
  return groups;
}();

// Writes n < 10000 without leading zeros.
inline char* WriteShortGroup(char* at, std::uint32_t n) {
  const std::size_t length = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
  // Copies four bytes from where the significant digits start; the ones past them are overwritten
  // by what follows or lie beyond the end.
  std::memcpy(at, kDigitGroups.data() + n * kGroup + (kGroup - length), kGroup);
  return at + length;
}

// Writes n < 10000 as exactly four digits.
inline char* WriteFullGroup(char* at, std::uint32_t n) {
  std::memcpy(at, kDigitGroups.data() + n * kGroup, kGroup);
  return at + kGroup;
}

}  // namespace decimal_detail

// The bytes from its start that WriteDecimal may write to, the number and what may spill past it.
inline constexpr int kDecimalRoom = kLongestDecimal + decimal_detail::kGroup - 1;

// Writes value in decimal, with a leading '-' when negative, at `at` and returns the end of the
// number. Formatting numbers is most of the work of unpacking a large font, so this stays small
// enough to inline. It may write a few bytes past the end of the number, so the kDecimalRoom
// bytes from `at` on must be writable whatever the number.
inline char* WriteDecimal(char* at, std::int32_t value) {
  using namespace decimal_detail;
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    magnitude = 0u - magnitude;  // also right for the lowest value, whose negation overflows int32
  }
  if (magnitude < kGroupLimit) return WriteShortGroup(at, magnitude);
  const std::uint32_t low = magnitude % kGroupLimit;
  const std::uint32_t high = magnitude / kGroupLimit;
  if (high < kGroupLimit) {
    at = WriteShortGroup(at, high);
  } else {
    at = WriteShortGroup(at, high / kGroupLimit);  // at most 42
    at = WriteFullGroup(at, high % kGroupLimit);
  }
  return WriteFullGroup(at, low);
}

}  // namespace quib
