/*
 * Checks a JSON text character by character and draws its string values. Two states work together:
 * token_ says which token is being read, and expect_ says what may come between tokens, while
 * open_ remembers the arrays and objects around them. A value that ends, whether string, number,
 * word or bracketed, goes through ValueDone, which sets what may follow from open_. Finish must
 * come after the last character, since a number at the top level has nothing else to end it.
 */
#include "formats/text/json_text.h"

#include <string>

namespace quib {

namespace {

bool IsWhiteSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// What a number or a word may be made of: a character of one that goes on past its end makes
// no other token, so it is a fault of that token.
bool IsWordCharacter(char32_t c) {
  return IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'.' ||
         c == U'+' || c == U'-';
}

}  // namespace

void JsonText::Take(char32_t character, TextPlace place) {
  switch (token_) {
    case Token::kNone:
      return TakeBetweenTokens(character, place);
    case Token::kString:
      return TakeInString(character, place);
    case Token::kEscape:
    case Token::kUnicodeEscape:
      return TakeEscape(character, place);
    case Token::kWord:
      // The longest word, false, has five letters; a sixth lowercase letter drops out of the
      // switch and is refused as a word character.
      if (character >= U'a' && character <= U'z' && word_.size() < 5) {
        word_ += static_cast<char>(character);
        return;
      }
      break;
    case Token::kNumber:
      if (ContinueNumber(character)) return;
      break;
  }
  // Catches tokens such as 01 or truex, where the next character neither continues the token nor
  // can start another.
  if (IsWordCharacter(character)) FailAt("Not JSON: no number or word of JSON", token_place_);
  EndWord(token_place_);
  // A number or word has no closing mark of its own, so the character that ended it still has to
  // be read: the ] in [1] closes the array here.
  TakeBetweenTokens(character, place);
}

void JsonText::TakeBetweenTokens(char32_t character, TextPlace place) {
  if (IsWhiteSpace(character)) return;
  switch (expect_) {
    case Expect::kValueOrEnd:
      // Only a ] right after the [ gets here. After a comma kValue is expected instead, so [1,]
      // fails in StartValue.
      if (character == U']') return Close();
      [[fallthrough]];
    case Expect::kValue:
      return StartValue(character, place);
    case Expect::kNameOrEnd:
      if (character == U'}') return Close();
      [[fallthrough]];
    case Expect::kName:
      if (character != U'"') FailAt("Not JSON: a name in double quotes was expected", place);
      token_ = Token::kString;
      token_place_ = place;
      string_is_value_ = false;
      return;
    case Expect::kColon:
      if (character != U':') FailAt("Not JSON: \":\" was expected", place);
      expect_ = Expect::kValue;
      return;
    case Expect::kCommaOrEnd: {
      // open_ cannot be empty here, because ValueDone sets kCommaOrEnd only while something is
      // open.
      const bool object = open_.back();
      if (character == U',') {
        expect_ = object ? Expect::kName : Expect::kValue;
      } else if (character == (object ? U'}' : U']')) {
        Close();
      } else {
        FailAt(object ? "Not JSON: \",\" or \"}\" was expected"
                      : "Not JSON: \",\" or \"]\" was expected",
               place);
      }
      return;
    }
    case Expect::kNothing:
      FailAt("Not JSON: more after the text's value", place);
  }
}

void JsonText::StartValue(char32_t character, TextPlace place) {
  token_place_ = place;
  if (character == U'{' || character == U'[') return Open(character == U'{', place);
  if (character == U'"') {
    token_ = Token::kString;
    string_is_value_ = true;
  } else if (character == U'-' || IsDigit(character)) {
    token_ = Token::kNumber;
    // kMinus stands for a number with no digit yet. A minus sign leaves it there, with the false
    // result ignored; a digit moves it on to kZero or kInteger.
    number_ = Number::kMinus;
    ContinueNumber(character);
  } else if (character >= U'a' && character <= U'z') {
    token_ = Token::kWord;
    word_.assign(1, static_cast<char>(character));
  } else {
    FailAt("Not JSON: a value was expected", place);
  }
}

void JsonText::Open(bool object, TextPlace place) {
  // Checked before the push, so 512 levels are accepted and the bracket that would open the 513th
  // is refused.
  if (open_.size() == kDeepestNesting) {
    FailAt("JSON nested too deeply (more than " + std::to_string(kDeepestNesting) + " levels)",
           place);
  }
  open_.push_back(object);
  expect_ = object ? Expect::kNameOrEnd : Expect::kValueOrEnd;
}

// The callers have already matched the bracket to the innermost entry, so open_ is not empty. The
// closed array or object is itself a value of whatever holds it.
void JsonText::Close() {
  open_.pop_back();
  ValueDone();
}

void JsonText::ValueDone() {
  token_ = Token::kNone;
  expect_ = open_.empty() ? Expect::kNothing : Expect::kCommaOrEnd;
}

void JsonText::TakeInString(char32_t character, TextPlace place) {
  // Handled before Interrupt, because the backslash may begin the second half of a surrogate pair.
  if (character == U'\\') {
    escape_place_ = place;
    token_ = Token::kEscape;
    return;
  }
  units_.Interrupt();
  if (character == U'"') {
    // expect_ still asks for the value or the name at this point; a value leaves that to
    // ValueDone, while a name must be followed by a colon.
    if (string_is_value_) return ValueDone();
    token_ = Token::kNone;
    expect_ = Expect::kColon;
    return;
  }
  if (character == U'\n') FailAt("A JSON string is not closed on its line", place);
  // A raw tab is refused here as well. The line break is tested first only to get its own message.
  if (character < 0x20) {
    FailAt("A control character in a JSON string (write it as an escape)", place);
  }
  Show(character, place);
}

void JsonText::TakeEscape(char32_t character, TextPlace place) {
  if (token_ == Token::kUnicodeEscape) {
    const int digit = HexadecimalDigit(character);
    if (digit < 0) FailAt(kFourHexadecimalDigits, escape_place_);
    unit_ = unit_ * 16 + static_cast<std::uint32_t>(digit);
    if (++unit_digits_ < 4) return;
    token_ = Token::kString;
    if (const auto made = units_.Take(static_cast<char16_t>(unit_), escape_place_)) {
      // Names are checked too, since this comes before Show leaves them out.
      if (made->code == 0) FailAt(kNulCharacter, made->place);
      Show(made->code, made->place);
    }
    return;
  }
  if (character == U'u') {
    token_ = Token::kUnicodeEscape;
    unit_ = 0;
    unit_digits_ = 0;
    return;
  }
  units_.Interrupt();
  token_ = Token::kString;
  switch (character) {
    case U'"':
    case U'\\':
    case U'/':
      return Show(character, escape_place_);
    case U'b':
      return Show(0x08, escape_place_);
    case U'f':
      return Show(0x0C, escape_place_);
    case U'n':
    case U'r':
    case U't':
      return;  // a line break or a tab: nothing to draw
    default:
      // A line break after the backslash is reported where it stands, as an unclosed string; a
      // wrong escape is reported at its backslash.
      FailAt(character == U'\n' ? "A JSON string is not closed on its line"
                                : "An escape a JSON string cannot hold",
             character == U'\n' ? place : escape_place_);
  }
}

// Takes the next character of a number when it goes on with it; false when the number has
// ended before it.
bool JsonText::ContinueNumber(char32_t c) {
  const bool digit = IsDigit(c);
  // For -0.5e+3 the states are kMinus, kZero, kPoint, kFraction, kExponentMark, kExponentSign and
  // kExponent.
  switch (number_) {
    case Number::kMinus:
      if (!digit) return false;
      number_ = c == U'0' ? Number::kZero : Number::kInteger;
      return true;
    case Number::kZero:
    case Number::kInteger:
      // After a leading zero a digit is not taken, so 01 ends at the 0 and Take refuses the 1.
      if (digit && number_ == Number::kInteger) return true;
      if (c == U'.') {
        number_ = Number::kPoint;
      } else if (c == U'e' || c == U'E') {
        number_ = Number::kExponentMark;
      } else {
        return false;
      }
      return true;
    case Number::kPoint:
    case Number::kFraction:
      if (digit) {
        number_ = Number::kFraction;
        return true;
      }
      // An exponent needs a digit after the point: 1.5e3 goes on, 1.e3 does not.
      if (number_ == Number::kFraction && (c == U'e' || c == U'E')) {
        number_ = Number::kExponentMark;
        return true;
      }
      return false;
    case Number::kExponentMark:
      if (c == U'+' || c == U'-') {
        number_ = Number::kExponentSign;
        return true;
      }
      // The sign is optional, the digit is not, so both states share the test below.
      [[fallthrough]];
    case Number::kExponentSign:
    case Number::kExponent:
      if (!digit) return false;
      number_ = Number::kExponent;
      return true;
  }
  return false;
}

// A number or a word the next character has ended: it must be a whole one.
void JsonText::EndWord(TextPlace place) {
  // The states left out are numbers cut short, such as -, 1., 1e and 1e+.
  const bool whole = token_ == Token::kWord
                         ? word_ == "true" || word_ == "false" || word_ == "null"
                         : number_ == Number::kZero || number_ == Number::kInteger ||
                               number_ == Number::kFraction || number_ == Number::kExponent;
  if (!whole) FailAt("Not JSON: no number or word of JSON", place);
  ValueDone();
}

void JsonText::Finish(TextPlace place) {
  // Ends a top-level number or word such as 42. ValueDone then resets token_, so any token left
  // below is an open string.
  if (token_ == Token::kWord || token_ == Token::kNumber) EndWord(token_place_);
  if (token_ != Token::kNone) FailAt("The JSON text ends inside a string", place);
  if (!open_.empty()) {
    FailAt("The JSON text ends before its arrays and objects are closed", place);
  }
  // With nothing open, kValue can only mean that no value ever began: the text is empty or all
  // white space.
  if (expect_ == Expect::kValue) FailAt("The JSON text holds no value", place);
}

void JsonText::Show(char32_t character, TextPlace place) {
  if (string_is_value_) drawing_.Draw(character, place);
}

}  // namespace quib
