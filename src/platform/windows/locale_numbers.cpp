#include "platform/locale_numbers.h"

#include <windows.h>
// After windows.h, which it needs.
#include <oleauto.h>

#include <string>

#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

LocaleReading ReadingOf(HRESULT result) {
  if (SUCCEEDED(result)) return LocaleReading::kValue;
  if (result == DISP_E_OVERFLOW) return LocaleReading::kOverflow;
  if (result == DISP_E_TYPEMISMATCH) return LocaleReading::kNotANumber;
  return LocaleReading::kOutOfMemory;
}

}  // namespace

std::optional<LocaleInteger> SystemReadsInteger(std::string_view text) {
  std::wstring wide = WideFromUtf8(text);  // the conversions take a writable pointer
  LONG value = 0;
  const HRESULT result = ::VarI4FromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &value);
  return LocaleInteger{ReadingOf(result), static_cast<std::int32_t>(value)};
}

std::optional<LocaleTruth> SystemReadsTruth(std::string_view text) {
  std::wstring wide = WideFromUtf8(text);  // the conversions take a writable pointer
  VARIANT_BOOL value = VARIANT_FALSE;
  const HRESULT result = ::VarBoolFromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &value);
  return LocaleTruth{ReadingOf(result), value != VARIANT_FALSE};
}

}  // namespace quib::platform
