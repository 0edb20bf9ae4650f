#include "errors/errors.h"
#include "formats/descriptor_reader.h"
#include "formats/number_readings.h"

namespace quib {

namespace {
constexpr const char* kNullToInteger =
    "Could not convert variant of type (Null) into type (Integer)";
constexpr const char* kIntegerOverflow =
    "Overflow while converting variant of type (OleStr) into type (Integer)";
constexpr const char* kTextToBoolean =
    "Could not convert variant of type (OleStr) into type (Boolean)";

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

}  // namespace

// The readings are tried from the most to the least specific. A text that none of them takes
// fails naming Boolean, the target of the last one.
std::int32_t TextToInteger(std::optional<std::string_view> text) {
  if (!text) throw EVariantTypeCastError(kNullToInteger);
  if (const auto plain = ReadPlainDigits(*text)) return *plain;

  const NumberSeparators separators = CurrentNumberSeparators();
  const IntegerReading number = ReadLocaleInteger(*text, separators);
  if (number.outcome == ReadOutcome::kValue) return number.value;
  if (number.outcome == ReadOutcome::kOverflow) throw EVariantOverflowError(kIntegerOverflow);

  if (const auto strict = ReadStrictInteger(*text)) return *strict;
  if (const auto truth = ReadLocaleTruth(*text)) return *truth ? 1 : 0;
  if (const auto truth = ReadFallbackTruth(*text, separators.decimal)) return *truth ? 1 : 0;
  throw EVariantTypeCastError(kTextToBoolean);
}

}  // namespace quib
