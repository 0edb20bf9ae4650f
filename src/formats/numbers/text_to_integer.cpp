#include "formats/numbers/text_to_integer.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "errors/errors.h"
#include "formats/numbers/locale_number_conventions.h"
#include "formats/numbers/locale_number_model.h"
#include "formats/text/ascii.h"
#include "platform/locale_numbers.h"

namespace quib {

namespace {

constexpr const char* kNullToInteger =
    "Could not convert variant of type (Null) into type (Integer)";
constexpr const char* kIntegerOverflow =
    "Overflow while converting variant of type (OleStr) into type (Integer)";
constexpr const char* kBooleanOverflow =
    "Overflow while converting variant of type (OleStr) into type (Boolean)";
constexpr const char* kTextToBoolean =
    "Could not convert variant of type (OleStr) into type (Boolean)";
constexpr const char* kTextToInteger =
    "Could not convert variant of type (OleStr) into type (Integer)";

// A failure of the system's reading that is neither of the known ones: named by its code, so
// that it is never taken for another.
std::string SystemFailureMessage(const char* conversion, const std::error_code& error) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(error.value()));
  return std::string(conversion) + ": error " + code + " (" + error.message() + ")";
}

// The readings TextToInteger tries in turn on an attribute text follow. Each either gives a
// result or passes the text on; the locale readings can also report overflow.

// Plain decimal digits, at most nine with an optional "-", are what descriptors hold; they read
// the same in every locale, so they skip the locale's conventions.
std::optional<std::int32_t> ReadPlainDigits(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes prefix from text when text starts with it (an empty prefix never matches).
bool Consume(std::string_view& text, std::string_view prefix) {
  if (prefix.empty() || !text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string_view TakeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

bool AllZero(std::string_view digits) { return digits.find_first_not_of('0') == digits.npos; }

std::optional<bool> ReadTruthWord(std::string_view text) {
  if (EqualIgnoringAsciiCase(text, "True")) return true;
  if (EqualIgnoringAsciiCase(text, "False")) return false;
  return std::nullopt;
}

// Whether a nonzero decimal number (digits, fraction digits, signed exponent) is below 1.
bool OrderOfMagnitudeIsNegative(std::string_view integer_digits, std::string_view fraction_digits,
                                std::string_view exponent) {
  constexpr std::int64_t kFarBeyondAnyRange = std::int64_t{1} << 40;
  std::int64_t order = 0;  // the position of the first significant digit, 1 for units
  const std::size_t first = integer_digits.find_first_not_of('0');
  if (first != std::string_view::npos) {
    order = static_cast<std::int64_t>(integer_digits.size() - first);
  } else {
    order = -static_cast<std::int64_t>(fraction_digits.find_first_not_of('0'));
  }
  const bool negative = exponent.starts_with('-');
  if (negative || exponent.starts_with('+')) exponent.remove_prefix(1);
  std::int64_t shift = 0;
  for (char c : exponent) shift = std::min(shift * 10 + (c - '0'), kFarBeyondAnyRange);
  order += negative ? -shift : shift;
  return order <= 0;
}

// A decimal number as the fallback reading takes it, converted to long double: true unless zero.
// Nothing when the text is no such number or the number is too large for long double; one too
// small for it becomes zero, as the conversion does.
std::optional<bool> ReadDecimalTruth(std::string_view text, std::string_view decimal_separator) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  const std::string_view integer_digits = TakeDigits(text);
  std::string_view fraction_digits;
  if (Consume(text, decimal_separator)) {
    fraction_digits = TakeDigits(text);
    if (fraction_digits.empty() && integer_digits.empty()) return std::nullopt;
  } else if (integer_digits.empty()) {
    return std::nullopt;
  }
  std::string exponent = "0";
  if (Consume(text, "E") || Consume(text, "e")) {
    exponent.clear();
    if (text.starts_with('-') || text.starts_with('+')) {
      exponent += text.front();
      text.remove_prefix(1);
    }
    const std::string_view exponent_digits = TakeDigits(text);
    if (exponent_digits.empty()) return std::nullopt;
    exponent.append(exponent_digits);
  }
  while (text.starts_with(' ')) text.remove_prefix(1);
  if (!text.empty()) return std::nullopt;
  if (AllZero(integer_digits) && AllZero(fraction_digits)) return false;

  std::string number(integer_digits);
  number.append(".").append(fraction_digits).append("0e").append(exponent);
  long double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc::result_out_of_range) return value != 0;
  // Out of range: too large or too small. Compare the magnitude with 1, whose own conversion
  // never fails, by the decimal order of the first significant digit.
  return OrderOfMagnitudeIsNegative(integer_digits, fraction_digits, exponent)
             ? std::optional<bool>(false)
             : std::nullopt;
}

// A decimal number (spaces, sign, digits, the locale's decimal separator, exponent) is true
// unless it is zero; otherwise "True" or "False" in any letter case. A number too large for
// long double is not read.
std::optional<bool> ReadFallbackTruth(std::string_view text, std::string_view decimal_separator) {
  if (const auto number = ReadDecimalTruth(text, decimal_separator)) return number;
  return ReadTruthWord(text);
}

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

// Leading spaces, one optional sign, then either decimal digits or a hexadecimal prefix ("$",
// "x", "X", "0x", "0X") with hexadecimal digits, and nothing else. Hexadecimal digits form a
// 32-bit pattern taken as signed.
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

}  // namespace

LocaleReadings UserLocaleReadings() {
  const NumberConventions conventions = UserNumberConventions();
  return {
      [conventions](std::string_view text) {
        const auto system = platform::SystemReadsInteger(text);
        return system ? *system : ModelReadsInteger(text, conventions);
      },
      [conventions](std::string_view text) {
        const auto system = platform::SystemReadsTruth(text);
        return system ? *system : ModelReadsTruth(text, conventions);
      },
      std::localeconv()->decimal_point,
  };
}

std::int32_t TextToInteger(std::optional<std::string_view> text) {
  if (text) {
    if (const auto plain = ReadPlainDigits(*text)) return *plain;
  }
  return TextToInteger(text, UserLocaleReadings());
}

// The readings are tried from the most to the least specific. A text that none of them takes
// fails naming Boolean, the target of the last one.
std::int32_t TextToInteger(std::optional<std::string_view> text, const LocaleReadings& readings) {
  if (!text) throw EVariantTypeCastError(kNullToInteger);

  const platform::LocaleInteger number = readings.integer(*text);
  switch (number.reading) {
    case platform::LocaleReading::kValue:
      return number.value;
    case platform::LocaleReading::kOverflow:
      throw EVariantOverflowError(kIntegerOverflow);
    case platform::LocaleReading::kOutOfMemory:
      throw EOutOfMemory();
    case platform::LocaleReading::kFailed:
      throw EVariantTypeCastError(SystemFailureMessage(kTextToInteger, number.error));
    case platform::LocaleReading::kNotANumber:
      break;
  }

  if (const auto strict = ReadStrictInteger(*text)) return *strict;

  const platform::LocaleTruth truth = readings.truth(*text);
  switch (truth.reading) {
    case platform::LocaleReading::kValue:
      return truth.value ? 1 : 0;
    case platform::LocaleReading::kOverflow:
      throw EVariantOverflowError(kBooleanOverflow);
    case platform::LocaleReading::kOutOfMemory:
      throw EOutOfMemory();
    case platform::LocaleReading::kFailed:
      throw EVariantTypeCastError(SystemFailureMessage(kTextToBoolean, truth.error));
    case platform::LocaleReading::kNotANumber:
      break;
  }

  if (const auto fallback = ReadFallbackTruth(*text, readings.decimal_separator)) {
    return *fallback ? 1 : 0;
  }
  throw EVariantTypeCastError(kTextToBoolean);
}

}  // namespace quib
