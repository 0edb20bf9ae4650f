#include "formats/numbers/text_to_integer.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "reference/descriptor_reader.h"
#include "support/reading_outcome.h"

namespace quib {
namespace {

constexpr const char* kNullMessage = "Could not convert variant of type (Null) into type (Integer)";
constexpr const char* kOverflowMessage =
    "Overflow while converting variant of type (OleStr) into type (Integer)";
constexpr const char* kBooleanMessage =
    "Could not convert variant of type (OleStr) into type (Boolean)";

using test::Capture;
using test::Describe;
using test::Outcome;
using test::OverflowFailure;
using test::ScopedLocale;
using test::TypeCastFailure;

struct Row {
  std::optional<std::string> text;  // nothing: the attribute is absent
  Outcome expected;
};

void ExpectReadings(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text ? "text \"" + *row.text + "\"" : "absent attribute");
    std::optional<std::string_view> text;
    if (row.text) text = *row.text;
    EXPECT_EQ(Describe(Capture([&] { return TextToInteger(text); })), Describe(row.expected));
  }
}

// The documented table of attribute texts, each read from a real element through
// AttributeAsInteger, so that the attribute's text reaches the conversion as parsed.
TEST(TextToInteger, DocumentedAttributeTextsInTheCLocale) {
  ScopedLocale locale("C");
  const std::vector<Row> rows = {
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", OverflowFailure{kOverflowMessage}},
      {"4294967296", OverflowFailure{kOverflowMessage}},
      {"12abc", TypeCastFailure{kBooleanMessage}},
      {"", TypeCastFailure{kBooleanMessage}},
      {"$1F", 31},
      {"0x1F", 31},
      {"x1F", 31},
      {"0X1f", 31},
      {"-$1F", -31},
      {"$FFFFFFFF", -1},
      {"True", 1},
      {"TRUE", 1},
      {"false", 0},
      {std::nullopt, TypeCastFailure{kNullMessage}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text ? "text \"" + *row.text + "\"" : "absent attribute");
    const std::string xml = row.text ? "<font v=\"" + *row.text + "\"/>" : "<font/>";
    const DescriptorDocument document = ParseDescriptor(xml);
    const NodeRef font = *FindChild(document, kDocumentNode, "font");
    const Outcome outcome = Capture([&] { return AttributeAsInteger(document, font, "v"); });
    EXPECT_EQ(Describe(outcome), Describe(row.expected));
  }
}

// Beyond the table: the edges of each reading, in the C locale ("." decimal, no grouping).
TEST(TextToInteger, EdgesOfEachReadingInTheCLocale) {
  ScopedLocale locale("C");
  ExpectReadings({
      // Locale integer reading: white space around, fractions rounded half to even.
      {" 12 ", 12},
      {"\t-3", -3},
      {"1.5", 2},
      {"2.5", 2},
      {"-2.5", -2},
      {"2.51", 3},
      {".5", 0},
      {"2147483647.4", INT32_MAX},
      {"2147483647.5", OverflowFailure{kOverflowMessage}},
      {"-2147483649", OverflowFailure{kOverflowMessage}},
      // Strict reading: hexadecimal within 32 bits, leading zeros not counted.
      {"$000000001F", 31},
      {"0x", TypeCastFailure{kBooleanMessage}},
      {"$1G", TypeCastFailure{kBooleanMessage}},
      {"$1F ", TypeCastFailure{kBooleanMessage}},
      // Fallback truth reading: any other decimal number is true unless zero.
      {"0.0e5", 0},
      {"e5", TypeCastFailure{kBooleanMessage}},
      {"yes", TypeCastFailure{kBooleanMessage}},
  });
}

// The same texts in the English (United States) locale Wine starts in and in the C locale the
// Linux tests run in: both read a space after the sign and an exponent alike; English also has a
// group separator and "$" for its currency, where the C locale has neither, so that there the
// strict reading takes "$" for hexadecimal.
TEST(TextToInteger, WhereEnglishAndTheCLocaleDiffer) {
  ScopedLocale locale("C");
  ExpectReadings({
      {"- 5", -5},
      {"1e3", 1000},
      {" -2.5E-1 ", 0},
      {"1e99999", OverflowFailure{kOverflowMessage}},
  });
#ifdef _WIN32
  ExpectReadings({
      {"1,000", 1000},
      {"$80000000", 80000000},
      {"-$80000000", -80000000},
      {"$100000000", 100000000},
  });
#else
  ExpectReadings({
      {"1,000", TypeCastFailure{kBooleanMessage}},
      {"$80000000", INT32_MIN},  // strict: hexadecimal within 32 bits
      {"-$80000000", INT32_MIN},
      {"$100000000", TypeCastFailure{kBooleanMessage}},
  });
#endif
}

#ifndef _WIN32
// The forms the system's reading takes in each locale and an earlier model refused, each read by
// the locale reading (the Wine answers in tests/locale_readings hold every other text).
TEST(TextToInteger, ReadsTheFormsTheSystemReads) {
  struct LocaleRows {
    const char* locale;
    std::vector<Row> rows;
  };
  const std::vector<LocaleRows> table = {
      {"en_US.UTF-8", {{"1e3", 1000}, {"(12)", -12}, {"12-", -12}, {"$12", 12}, {"1,000", 1000}}},
      {"de_DE.UTF-8",
       {{"1e3", 1000},
        {"(12)", -12},
        {"12 \u20AC", 12},
        {"\u20AC12", 12},
        {"$12", 18}}},  // no currency here: the strict reading takes "$" for hexadecimal
      {"cs_CZ.UTF-8",
       {{"1 000", 1000},
        {"1\u00A0000", 1000},
        {"12 K\u010D", 12},
        {"12-", -12},
        {"1\u202F000", TypeCastFailure{kBooleanMessage}}}},  // not Windows' group separator
  };
  for (const LocaleRows& rows : table) {
    SCOPED_TRACE(rows.locale);
    ScopedLocale locale(rows.locale);
    ASSERT_TRUE(locale.Available()) << rows.locale << " is not installed (locales-all)";
    ExpectReadings(rows.rows);
  }
}
#endif

#ifndef _WIN32
// Texts far beyond any number still end in a plain answer: an exponent too long for any integer
// type is counted only as far as it matters, and a number of a hundred thousand digits is read
// once.
TEST(TextToInteger, TheModelReadsHugeNumbersToAnAnswer) {
  ScopedLocale locale("C");
  ExpectReadings({
      {"1e99999999999999999999", OverflowFailure{kOverflowMessage}},
      {"0e99999999999999999999", 0},
      {"1e-99999999999999999999", 0},
      {"1" + std::string(100000, '0'), OverflowFailure{kOverflowMessage}},
      {"0." + std::string(100000, '0') + "1", 0},
  });
}
#endif

// The separators are the user's: in German "." groups digits and "," separates the fraction.
TEST(TextToInteger, FollowsTheUsersLocaleSeparators) {
#ifdef _WIN32
  // The system reads in the user's locale, which the process cannot change: the build's tests
  // run once more in a German Wine (ctest's german_locale_readings).
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (std::wstring_view(name) != L"de-DE") GTEST_SKIP() << "the user's locale is not German";
  ExpectReadings({
      {"1.000", 1000},
      {"-1.234.567", -1234567},
      {"1,5", 2},
      {"2,5", 2},
      {"2.147.483.648", OverflowFailure{kOverflowMessage}},
      {"$1F", 31},
      {"wahr", TypeCastFailure{kBooleanMessage}},
      {"TRUE", 1},
  });
  return;
#endif
  ScopedLocale locale("de_DE.UTF-8");
  if (!locale.Available()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  ExpectReadings({
      {"1.000", 1000},
      {"-1.234.567", -1234567},
      {"1,5", 2},
      {"2,5", 2},
      {"2.147.483.648", OverflowFailure{kOverflowMessage}},
      {"1.5", 15},  // a group separator may stand anywhere among the digits
      {"1.5e2", 1500},
      {"1,5e2", 150},
      {"0,0e1", 0},
      {"$1F", 31},
      {"wahr", TypeCastFailure{kBooleanMessage}},
      {"TRUE", 1},
  });
}

}  // namespace
}  // namespace quib
