#include "formats/text_to_integer.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "errors/errors.h"
#include "formats/descriptor_reader.h"

namespace quib {
namespace {

constexpr const char* kNullMessage = "Could not convert variant of type (Null) into type (Integer)";
constexpr const char* kOverflowMessage =
    "Overflow while converting variant of type (OleStr) into type (Integer)";
constexpr const char* kBooleanMessage =
    "Could not convert variant of type (OleStr) into type (Boolean)";

// What reading a text gives: a value, or an error of the right class with its message.
struct TypeCastFailure {
  std::string message;
};
struct OverflowFailure {
  std::string message;
};
using Outcome = std::variant<std::int32_t, TypeCastFailure, OverflowFailure>;

template <class Reading>
Outcome Capture(Reading reading) {
  try {
    return reading();
  } catch (const EVariantTypeCastError& error) {
    return TypeCastFailure{error.Message()};
  } catch (const EVariantOverflowError& error) {
    return OverflowFailure{error.Message()};
  }
}

std::string Describe(const Outcome& outcome) {
  if (const auto* value = std::get_if<std::int32_t>(&outcome)) return std::to_string(*value);
  if (const auto* failure = std::get_if<TypeCastFailure>(&outcome)) {
    return "EVariantTypeCastError: " + failure->message;
  }
  return "EVariantOverflowError: " + std::get<OverflowFailure>(outcome).message;
}

struct Row {
  std::optional<std::string> text;  // nothing: the attribute is absent
  Outcome expected;
};

// Sets the locale for one test and restores the one before.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    available_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  bool Available() const { return available_; }

 private:
  std::string previous_;
  bool available_ = false;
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

// Texts the system's own locale reading takes where the converter's model of it does not. On
// Windows oleaut32 (in the English (United States) locale Wine starts in) reads a group
// separator, a space after the sign, a currency symbol and an exponent; on Linux the model
// refuses them, and the strict and fallback readings after it decide.
TEST(TextToInteger, WhereTheSystemsReadingAndTheModelDiffer) {
  ScopedLocale locale("C");
#ifdef _WIN32
  ExpectReadings({
      {"1,000", 1000},
      {"- 5", -5},
      {"$80000000", 80000000},
      {"-$80000000", -80000000},
      {"$100000000", 100000000},
      {"1e3", 1000},
      {" -2.5E-1 ", 0},
      {"1e99999", OverflowFailure{kOverflowMessage}},
  });
#else
  ExpectReadings({
      {"1,000", TypeCastFailure{kBooleanMessage}},  // the C locale groups no digits
      {"- 5", TypeCastFailure{kBooleanMessage}},
      {"$80000000", INT32_MIN},  // strict: hexadecimal within 32 bits
      {"-$80000000", INT32_MIN},
      {"$100000000", TypeCastFailure{kBooleanMessage}},
      {"1e3", 1},  // fallback truth: any other decimal number is true unless zero
      {" -2.5E-1 ", 1},
      {"1e99999", TypeCastFailure{kBooleanMessage}},  // too large for long double
  });
#endif
}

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
      {"1.5", TypeCastFailure{kBooleanMessage}},    // a group of one digit
      {"1.5e2", TypeCastFailure{kBooleanMessage}},  // "." is no decimal separator here
      {"1,5e2", 1},
      {"0,0e1", 0},
      {"$1F", 31},
      {"wahr", TypeCastFailure{kBooleanMessage}},
      {"TRUE", 1},
  });
}

}  // namespace
}  // namespace quib
