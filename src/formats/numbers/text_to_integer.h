#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locale_numbers.h"

namespace quib {

// The locale-aware readings TextToInteger asks in turn: of a number as a signed 32-bit integer
// (first), of a truth value (after the strict reading), and the decimal separator of the last,
// fallback reading.
struct LocaleReadings {
  std::function<platform::LocaleInteger(std::string_view)> integer;
  std::function<platform::LocaleTruth(std::string_view)> truth;
  std::string decimal_separator;
};

// The user's: the system's own readings where it has them (Windows), else the converter's model
// of them in the user's locale (formats/locale_number_model.h).
LocaleReadings UserLocaleReadings();

// Reads a descriptor's attribute text (or its absence, nothing) as a signed 32-bit integer, in
// the user's locale: the locale's number reading, then hexadecimal and strict forms, then truth
// values. Throws EVariantTypeCastError or EVariantOverflowError with the fixed messages.
std::int32_t TextToInteger(std::optional<std::string_view> text);

// The same with the given locale readings.
std::int32_t TextToInteger(std::optional<std::string_view> text, const LocaleReadings& readings);

}  // namespace quib
