#include "formats/numbers/locale_number_conventions.h"

#include <clocale>

#include "formats/text/utf8.h"

namespace quib {

namespace {

// The locales whose conventions Windows has been asked for (as Wine 8 gives them). They differ
// from the C library's: Czech, Polish and French group digits with a no-break space there and
// with U+202F here.
struct KnownLocale {
  std::string_view language_and_country;  // the locale name up to its code set: "de_DE"
  NumberConventions conventions;
};
const KnownLocale kKnownLocales[] = {
    {"en_US", {U'.', U',', U'.', U',', U"$"}},
    {"de_DE", {U',', U'.', U',', U'.', U"\u20AC"}},
    {"cs_CZ", {U',', U'\u00A0', U',', U'\u00A0', U"K\u010D"}},
    {"pl_PL", {U',', U'\u00A0', U',', U'\u00A0', U"z\u0142"}},
    {"fr_FR", {U',', U'\u00A0', U',', U'\u00A0', U"\u20AC"}},
};

const NumberConventions* KnownConventions(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  for (const KnownLocale& known : kKnownLocales) {
    if (known.language_and_country == locale) return &known.conventions;
  }
  return nullptr;
}

// The first character of a convention, as Windows keeps one character of each separator.
char32_t FirstCodePoint(const char* text) {
  const std::u32string code_points = Utf8CodePoints(text);
  return code_points.empty() ? 0 : code_points.front();
}

}  // namespace

NumberConventions NumberConventionsOf(std::string_view numeric_locale,
                                      std::string_view monetary_locale) {
  const std::lconv* c_library = std::localeconv();
  NumberConventions conventions;
  if (const NumberConventions* known = KnownConventions(numeric_locale)) {
    conventions.decimal = known->decimal;
    conventions.group = known->group;
  } else {
    conventions.decimal = FirstCodePoint(c_library->decimal_point);
    conventions.group = FirstCodePoint(c_library->thousands_sep);
  }
  if (const NumberConventions* known = KnownConventions(monetary_locale)) {
    conventions.currency_decimal = known->currency_decimal;
    conventions.currency_group = known->currency_group;
    conventions.currency = known->currency;
  } else {
    conventions.currency_decimal = FirstCodePoint(c_library->mon_decimal_point);
    conventions.currency_group = FirstCodePoint(c_library->mon_thousands_sep);
    conventions.currency = Utf8CodePoints(c_library->currency_symbol);
  }
  return conventions;
}

NumberConventions UserNumberConventions() {
  // setlocale's answer lives only until the next call: keep the first name.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  return NumberConventionsOf(numeric, std::setlocale(LC_MONETARY, nullptr));
}

}  // namespace quib
