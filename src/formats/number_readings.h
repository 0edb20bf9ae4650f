#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The readings that TextToInteger tries in turn on an attribute text. Each either gives a result
// or passes the text on; only the locale integer reading can also report overflow.
namespace quib {

// The separators of the user's locale (LC_NUMERIC), each possibly several bytes of UTF-8.
struct NumberSeparators {
  std::string decimal;
  std::string group;  // empty when the locale groups no digits
};
NumberSeparators CurrentNumberSeparators();

enum class ReadOutcome { kValue, kOverflow, kNotANumber };
struct IntegerReading {
  ReadOutcome outcome = ReadOutcome::kNotANumber;
  std::int32_t value = 0;
};

// A number as the locale writes it: white space around it, a leading "+" or "-", digits with
// group separators between groups of three, and a fraction after the decimal separator that is
// rounded to the nearest integer (halves to even). No exponent, hexadecimal or currency.
IntegerReading ReadLocaleInteger(std::string_view text, const NumberSeparators& separators);

// Leading spaces, one optional sign, then either decimal digits or a hexadecimal prefix ("$",
// "x", "X", "0x", "0X") with hexadecimal digits, and nothing else. Hexadecimal digits form a
// 32-bit pattern taken as signed.
std::optional<std::int32_t> ReadStrictInteger(std::string_view text);

// "True" or "False" in any letter case, white space around them allowed.
std::optional<bool> ReadLocaleTruth(std::string_view text);

// A decimal number (spaces, sign, digits, the locale's decimal separator, exponent) is true
// unless it is zero; otherwise "True" or "False" in any letter case. A number too large for
// long double is not read.
std::optional<bool> ReadFallbackTruth(std::string_view text, std::string_view decimal_separator);

}  // namespace quib
