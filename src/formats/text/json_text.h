#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/text/text_syntax.h"
#include "formats/text/utf16_escapes.h"

namespace quib {

// A JSON text (RFC 8259), its syntax checked as it is read: its string values show, their
// escapes read ("\u010d" for č, "\ud83d\ude00" for one emoji). The names of an object's members
// do not: they are the keys a game looks its texts up by, which no player sees. Numbers, true,
// false and null are no text either. Nesting is bounded (kDeepestNesting), so a text of brackets
// alone cannot make the reading hold more.
class JsonText : public TextSyntax {
 public:
  static constexpr std::size_t kDeepestNesting = 512;

  explicit JsonText(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override;
  void Finish(TextPlace place) override;

 private:
  // What may come next between tokens.
  enum class Expect {
    kValue,
    kValueOrEnd,  // after [
    kNameOrEnd,   // after {
    kName,        // after a comma in an object
    kColon,
    kCommaOrEnd,
    kNothing,  // after the text's value
  };
  // The token being read.
  enum class Token { kNone, kString, kEscape, kUnicodeEscape, kWord, kNumber };
  // Where a number has come to: JSON's grammar for one, a state at a time.
  enum class Number {
    kMinus,
    kZero,
    kInteger,
    kPoint,
    kFraction,
    kExponentMark,
    kExponentSign,
    kExponent,
  };

  void TakeBetweenTokens(char32_t character, TextPlace place);
  void TakeInString(char32_t character, TextPlace place);
  void TakeEscape(char32_t character, TextPlace place);
  void StartValue(char32_t character, TextPlace place);
  void Open(bool object, TextPlace place);
  void Close();
  bool ContinueNumber(char32_t character);
  void EndWord(TextPlace place);
  void ValueDone();
  void Show(char32_t character, TextPlace place);

  TextDrawing& drawing_;
  Expect expect_ = Expect::kValue;
  Token token_ = Token::kNone;
  std::vector<bool> open_;  // the arrays and objects open, innermost last: true for an object
  bool string_is_value_ = false;
  TextPlace token_place_;
  TextPlace escape_place_;
  std::uint32_t unit_ = 0;
  int unit_digits_ = 0;
  Utf16Escapes units_;
  std::string word_;  // true, false or null, as far as it has come
  Number number_ = Number::kMinus;
};

}  // namespace quib
