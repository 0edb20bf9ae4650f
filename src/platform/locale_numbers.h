#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace quib::platform {

// The system's own readings of a descriptor's text in the user's locale, where the system has
// them: on Windows oleaut32's VarI4FromStr and VarBoolFromStr, with LOCALE_USER_DEFAULT and no
// flags. Where it has none (Linux), each gives nothing, and the converter reads the text with its
// model of them instead (formats/numbers/text_to_integer.cpp).

enum class LocaleReading {
  kValue,
  kOverflow,     // a number outside the signed 32-bit range
  kNotANumber,   // for a truth value: not a truth value either
  kOutOfMemory,  // the system could not read it for want of memory
  kFailed,       // the system could not read it for another reason, given in error
};

struct LocaleInteger {
  LocaleReading reading = LocaleReading::kNotANumber;
  std::int32_t value = 0;
  std::error_code error;  // kFailed: the system's code (an HRESULT on Windows) and its text
};
std::optional<LocaleInteger> SystemReadsInteger(std::string_view text);

struct LocaleTruth {
  LocaleReading reading = LocaleReading::kNotANumber;
  bool value = false;
  std::error_code error;  // kFailed, as above
};
std::optional<LocaleTruth> SystemReadsTruth(std::string_view text);

}  // namespace quib::platform
