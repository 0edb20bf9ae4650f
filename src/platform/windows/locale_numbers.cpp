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
  if (result == E_OUTOFMEMORY) return LocaleReading::kOutOfMemory;
  return LocaleReading::kFailed;
}

// A test may make the reading fail with an HRESULT of its choice (platform/file_call_faults.h).
HRESULT Injected(HRESULT result) {
  const int injected = InjectedError(FileCall::kReadNumber);
  return injected != 0 ? static_cast<HRESULT>(injected) : result;
}

}  // namespace

std::optional<LocaleInteger> SystemReadsInteger(std::string_view text) {
  std::wstring wide = WideFromUtf8(text);  // the conversions take a writable pointer
  LONG value = 0;
  const HRESULT result = Injected(::VarI4FromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &value));
  return LocaleInteger{ReadingOf(result), static_cast<std::int32_t>(value),
                       WindowsError(static_cast<DWORD>(result))};
}

std::optional<LocaleTruth> SystemReadsTruth(std::string_view text) {
  std::wstring wide = WideFromUtf8(text);  // the conversions take a writable pointer
  VARIANT_BOOL value = VARIANT_FALSE;
  const HRESULT result = Injected(::VarBoolFromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &value));
  return LocaleTruth{ReadingOf(result), value != VARIANT_FALSE,
                     WindowsError(static_cast<DWORD>(result))};
}

}  // namespace quib::platform
