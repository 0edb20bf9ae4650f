#pragma once

#include <string>
#include <string_view>

namespace quib {

// The characters the system's number readings look for in a user locale. Each separator is one
// character, 0 when the locale has none.
struct NumberConventions {
  char32_t decimal = U'.';
  char32_t group = 0;
  char32_t currency_decimal = 0;
  char32_t currency_group = 0;
  std::u32string currency;  // empty when the locale has none
};

// The conventions of a locale of the C library, named as setlocale names it ("de_DE.UTF-8"), for
// its numbers and for its money: those Windows keeps for the same language and country where
// they have been measured (see tests/locale_readings), else the C library's own (std::localeconv
// of the current locale).
NumberConventions NumberConventionsOf(std::string_view numeric_locale,
                                      std::string_view monetary_locale);

// The conventions of the user's locale: LC_NUMERIC's and LC_MONETARY's.
NumberConventions UserNumberConventions();

}  // namespace quib
