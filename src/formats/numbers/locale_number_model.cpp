#include "formats/numbers/locale_number_model.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "formats/text/ascii.h"
#include "formats/text/utf8.h"

namespace quib {

namespace {

using platform::LocaleInteger;
using platform::LocaleReading;
using platform::LocaleTruth;

// The characters the system takes for white space around a number: the controls from tab to
// carriage return, the next-line control, the line and paragraph separators and every space
// separator of Unicode (the no-break spaces among them), but not the zero-width ones.
bool IsSystemWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

int HexLetterValue(char32_t c) {
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

enum class Base { kDecimal = 10, kOctal = 8, kHexadecimal = 16 };

// A number as the reading finds it: its digits without leading zeros (at least one) in its base
// and, for a decimal number, the power of ten they are scaled by.
struct FoundNumber {
  Base base = Base::kDecimal;
  bool negative = false;
  std::vector<std::uint8_t> digits;
  std::int64_t power_of_ten = 0;
};

// An exponent beyond any that can give a finite double, so that larger ones need not be counted.
constexpr std::int64_t kExponentBeyondAnyRange = 1'000'000'000;

// Walks a text as the system's number reading does: the symbols before the number, its digits
// with separators and exponent, and the symbols after it. Each kind of symbol before the number
// counts once, and after it as the system allows.
class NumberScanner {
 public:
  NumberScanner(std::u32string_view text, const NumberConventions& conventions)
      : text_(text), conventions_(conventions) {
    // A group separator that is also the decimal one is taken for the decimal one; a no-break
    // space as group separator lets a plain space group digits too.
    group_ = conventions.group == conventions.decimal ? 0 : conventions.group;
    group_alternative_ = group_ == U'\u00A0' ? U' ' : 0;
  }

  std::optional<FoundNumber> Scan() {
    if (!ScanLeadingSymbols()) return std::nullopt;
    ScanPrefix();
    while (Peek() == U'0') {
      ++at_;
      leading_zero_ = true;
    }
    ScanDigits();
    if (number_.digits.empty() && leading_zero_) number_.digits.push_back(0);
    if (in_exponent_) return std::nullopt;  // an exponent without digits
    ScanTrailingSymbols();
    if (parenthesis_ && !number_.negative) return std::nullopt;  // never closed
    if (at_ != text_.size() || number_.digits.empty()) return std::nullopt;
    return std::move(number_);
  }

 private:
  char32_t Peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : 0;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  bool IsGroup(char32_t c) const {
    return (group_ != 0 && c == group_) || (group_alternative_ != 0 && c == group_alternative_);
  }
  bool IsCurrencyGroup(char32_t c) const {
    return conventions_.currency_group != 0 && c == conventions_.currency_group;
  }
  bool IsDecimal(char32_t c) const {
    return c == conventions_.decimal ||
           (conventions_.currency_decimal != 0 && c == conventions_.currency_decimal);
  }
  bool AtCurrency() const {
    return !conventions_.currency.empty() && text_.substr(at_).starts_with(conventions_.currency);
  }
  bool HexOrOctal() const { return number_.base != Base::kDecimal; }

  void SkipWhiteSpace() {
    while (!AtEnd() && IsSystemWhiteSpace(Peek())) ++at_;
  }

  // The decimal separator; before any digit, the zeros after it only scale the number.
  void TakeDecimalSeparator() {
    if (Peek() == conventions_.currency_decimal && conventions_.decimal != Peek()) currency_ = true;
    decimal_ = true;
    ++at_;
    if (!number_.digits.empty()) return;
    while (Peek() == U'0') {
      ++at_;
      leading_zero_ = true;
      --number_.power_of_ten;
    }
  }

  // False when a group separator comes before the first digit, which no reading takes.
  bool ScanLeadingSymbols() {
    while (!AtEnd()) {
      const char32_t c = Peek();
      if (IsDecimal(c)) {
        TakeDecimalSeparator();
        return true;
      }
      if (IsSystemWhiteSpace(c)) {
        SkipWhiteSpace();
      } else if (IsGroup(c) || IsCurrencyGroup(c)) {
        return false;
      } else if (c == U'+' && !leading_plus_) {
        leading_plus_ = true;
        ++at_;
      } else if (c == U'-' && !leading_minus_) {
        leading_minus_ = number_.negative = true;
        ++at_;
      } else if (!currency_ && AtCurrency()) {
        currency_ = true;
        at_ += conventions_.currency.size();
      } else if (c == U'(' && !parenthesis_) {
        parenthesis_ = true;
        ++at_;
      } else {
        return true;
      }
    }
    return true;
  }

  // "&H" or "&O" in either letter case, unless a currency symbol or decimal separator came first.
  void ScanPrefix() {
    if (currency_ || decimal_ || Peek() != U'&') return;
    const char32_t letter = Peek(1);
    if (letter == U'H' || letter == U'h') {
      number_.base = Base::kHexadecimal;
    } else if (letter == U'O' || letter == U'o') {
      number_.base = Base::kOctal;
    } else {
      return;
    }
    at_ += 2;
  }

  void TakeExponentDigits() {
    while (Peek() == U'0') ++at_;
    std::int64_t exponent = 0;
    while (IsDigit(Peek())) {
      exponent = std::min(exponent * 10 + (Peek() - U'0'), kExponentBeyondAnyRange);
      ++at_;
    }
    number_.power_of_ten += exponent_negative_ ? -exponent : exponent;
    in_exponent_ = false;
  }

  void ScanDigits() {
    while (!AtEnd()) {
      const char32_t c = Peek();
      if (IsDigit(c)) {
        if (in_exponent_) {
          TakeExponentDigits();
          continue;
        }
        if (number_.base == Base::kOctal && c >= U'8') return;
        if (decimal_) --number_.power_of_ten;
        number_.digits.push_back(static_cast<std::uint8_t>(c - U'0'));
      } else if (!HexOrOctal() && IsGroup(c)) {
        // Group separators may stand anywhere among the digits; their places are not checked.
      } else if (!HexOrOctal() && IsCurrencyGroup(c)) {
        currency_ = true;
      } else if (IsDecimal(c) && !HexOrOctal() && !decimal_ && !exponent_) {
        TakeDecimalSeparator();
        continue;
      } else if (number_.base == Base::kHexadecimal && HexLetterValue(c) >= 0) {
        number_.digits.push_back(static_cast<std::uint8_t>(HexLetterValue(c)));
      } else if ((c == U'e' || c == U'E') && !HexOrOctal() && !currency_ && !exponent_) {
        exponent_ = in_exponent_ = true;
      } else if (in_exponent_ && c == U'+') {
      } else if (in_exponent_ && c == U'-') {
        exponent_negative_ = true;
      } else {
        return;
      }
      ++at_;
    }
  }

  void ScanTrailingSymbols() {
    while (!AtEnd()) {
      const char32_t c = Peek();
      if (IsGroup(c) || IsCurrencyGroup(c)) {
        if (HexOrOctal()) return;
        ++at_;
      } else if (IsSystemWhiteSpace(c)) {
        SkipWhiteSpace();
      } else if (c == U'+' && !leading_plus_) {
        ++at_;
      } else if (c == U'-' && !leading_minus_) {
        number_.negative = true;
        ++at_;
      } else if (c == U')' && parenthesis_) {
        number_.negative = true;
        ++at_;
      } else if (!HexOrOctal() && AtCurrency()) {
        at_ += conventions_.currency.size();
      } else {
        return;
      }
    }
  }

  std::u32string_view text_;
  const NumberConventions& conventions_;
  char32_t group_ = 0;
  char32_t group_alternative_ = 0;
  std::size_t at_ = 0;
  FoundNumber number_;
  bool leading_plus_ = false, leading_minus_ = false, parenthesis_ = false, currency_ = false;
  bool decimal_ = false, exponent_ = false, in_exponent_ = false, exponent_negative_ = false;
  bool leading_zero_ = false;
};

std::optional<FoundNumber> FindNumber(std::string_view text, const NumberConventions& conventions) {
  const std::u32string code_points = Utf8CodePoints(text);
  return NumberScanner(code_points, conventions).Scan();
}

// The bits of a hexadecimal or octal number, or nothing beyond 64 bits.
std::optional<std::uint64_t> PrefixedBits(const FoundNumber& number) {
  const unsigned shift = number.base == Base::kHexadecimal ? 4 : 3;
  std::uint64_t bits = 0;
  for (std::uint8_t digit : number.digits) {
    if (bits > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
    bits = bits << shift | digit;
  }
  return bits;
}

bool AllZero(const std::vector<std::uint8_t>& digits) {
  return std::all_of(digits.begin(), digits.end(), [](std::uint8_t d) { return d == 0; });
}

// The integer nearest a decimal number's magnitude (a half to the even one), or nothing beyond
// 2^31.
std::optional<std::uint64_t> RoundedMagnitude(const FoundNumber& number) {
  if (AllZero(number.digits)) return 0;
  const auto count = static_cast<std::int64_t>(number.digits.size());
  const std::int64_t whole_count = count + number.power_of_ten;  // digits before the point
  if (whole_count > 10) return std::nullopt;
  std::uint64_t whole = 0;
  for (std::int64_t i = 0; i < whole_count; ++i) {
    whole = whole * 10 + (i < count ? number.digits[static_cast<std::size_t>(i)] : 0);
  }
  if (whole_count < count && whole_count >= 0) {
    // The fraction begins with the digit just after the point, not with the first significant
    // one: 0.06 is nearer 0 than 1.
    const auto first = number.digits.begin() + whole_count;
    const std::uint8_t leading = *first;
    const bool rest_zero =
        std::all_of(first + 1, number.digits.end(), [](std::uint8_t d) { return d == 0; });
    if (leading > 5 || (leading == 5 && (!rest_zero || whole % 2 == 1))) ++whole;
  }
  if (whole > (std::uint64_t{1} << 31)) return std::nullopt;
  return whole;
}

// Whether a decimal number is too large for a double, and otherwise whether it is zero once
// read into one (a number too small for one is zero).
struct DoubleReading {
  bool overflow = false;
  bool zero = false;
};
DoubleReading ReadAsDouble(const FoundNumber& number) {
  if (AllZero(number.digits)) return {false, true};
  std::string written;
  for (std::uint8_t digit : number.digits) written += static_cast<char>('0' + digit);
  written += "e" + std::to_string(number.power_of_ten);
  double value = 0;
  const auto result = std::from_chars(written.data(), written.data() + written.size(), value);
  if (result.ec != std::errc::result_out_of_range) return {false, value == 0};
  const auto order = static_cast<std::int64_t>(number.digits.size()) + number.power_of_ten;
  return order > 0 ? DoubleReading{true, false} : DoubleReading{false, true};
}

}  // namespace

LocaleInteger ModelReadsInteger(std::string_view text, const NumberConventions& conventions) {
  const std::optional<FoundNumber> number = FindNumber(text, conventions);
  if (!number) return {LocaleReading::kNotANumber};
  if (number->base != Base::kDecimal) {
    // The 32-bit pattern is taken as it is; a sign does not change it.
    const std::optional<std::uint64_t> bits = PrefixedBits(*number);
    if (!bits || *bits > std::numeric_limits<std::uint32_t>::max()) {
      return {LocaleReading::kOverflow};
    }
    return {LocaleReading::kValue, static_cast<std::int32_t>(static_cast<std::uint32_t>(*bits))};
  }
  const std::optional<std::uint64_t> magnitude = RoundedMagnitude(*number);
  const bool negative = number->negative && magnitude && *magnitude != 0;
  if (!magnitude || (!negative && *magnitude > std::numeric_limits<std::int32_t>::max())) {
    return {LocaleReading::kOverflow};
  }
  const auto value = static_cast<std::int64_t>(*magnitude);
  return {LocaleReading::kValue, static_cast<std::int32_t>(negative ? -value : value)};
}

LocaleTruth ModelReadsTruth(std::string_view text, const NumberConventions& conventions) {
  if (EqualIgnoringAsciiCase(text, "True") || text == "#TRUE#") {
    return {LocaleReading::kValue, true};
  }
  if (EqualIgnoringAsciiCase(text, "False") || text == "#FALSE#") {
    return {LocaleReading::kValue, false};
  }
  const std::optional<FoundNumber> number = FindNumber(text, conventions);
  if (!number) return {LocaleReading::kNotANumber};
  if (number->base != Base::kDecimal) {
    // Read as a double through a signed 32-bit value: the pattern or its negation must fit.
    const std::optional<std::uint64_t> bits = PrefixedBits(*number);
    constexpr std::uint64_t kNegativeLimit = std::uint64_t{1} << 31;
    if (!bits || (*bits > kNegativeLimit && *bits < 0 - kNegativeLimit)) {
      return {LocaleReading::kOverflow};
    }
    return {LocaleReading::kValue, *bits != 0};
  }
  const DoubleReading reading = ReadAsDouble(*number);
  if (reading.overflow) return {LocaleReading::kOverflow};
  return {LocaleReading::kValue, !reading.zero};
}

}  // namespace quib
