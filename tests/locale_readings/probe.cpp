// Asks oleaut32 how it reads each text of a corpus in the user's locale:
//   locale_readings_probe CORPUS ANSWERS
// CORPUS holds one escaped text a line (see escaped_text.h); ANSWERS receives the user locale's
// name and, per text, what VarI4FromStr and VarBoolFromStr (LOCALE_USER_DEFAULT, no flags) give.
#include <windows.h>
// After windows.h, which it needs.
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "locale_readings/escaped_text.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Failure(HRESULT result) {
  if (result == DISP_E_OVERFLOW) return "overflow";
  if (result == DISP_E_TYPEMISMATCH) return "mismatch";
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return code;
}

std::string IntegerAnswer(std::wstring text) {
  LONG value = 0;
  const HRESULT result = ::VarI4FromStr(text.data(), LOCALE_USER_DEFAULT, 0, &value);
  return SUCCEEDED(result) ? std::to_string(value) : Failure(result);
}

std::string TruthAnswer(std::wstring text) {
  VARIANT_BOOL value = VARIANT_FALSE;
  const HRESULT result = ::VarBoolFromStr(text.data(), LOCALE_USER_DEFAULT, 0, &value);
  if (!SUCCEEDED(result)) return Failure(result);
  return value != VARIANT_FALSE ? "true" : "false";
}

std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  std::string narrow;
  for (const wchar_t* c = name; *c; ++c) narrow += static_cast<char>(*c);  // ASCII letters
  return narrow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: locale_readings_probe CORPUS ANSWERS\n");
    return 2;
  }
  std::ifstream corpus(argv[1], std::ios::binary);
  std::ofstream answers(argv[2], std::ios::binary);
  if (!corpus || !answers) {
    std::fprintf(stderr, "locale_readings_probe: cannot open %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  answers << "# user locale " << UserLocaleName() << '\n';
  std::string line;
  for (int number = 1; std::getline(corpus, line); ++number) {
    const auto text = quib::UnescapeText(line);
    if (!text) {
      std::fprintf(stderr, "locale_readings_probe: %s:%d: malformed escape\n", argv[1], number);
      return 1;
    }
    // The conversions take a writable pointer; each gets a copy of its own.
    const std::wstring wide = Wide(*text);
    answers << line << '\t' << IntegerAnswer(wide) << '\t' << TruthAnswer(wide) << '\n';
  }
  answers.close();
  if (!answers) {
    std::fprintf(stderr, "locale_readings_probe: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
