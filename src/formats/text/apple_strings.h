#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/text/text_syntax.h"
#include "formats/text/utf16_escapes.h"

namespace quib {

// An Apple strings file (.strings), read as Apple's property list reader reads one: entries
// "key" = "value"; with /* */ and // comments between them, strings in double or single quotes or
// unquoted (letters, digits and _$/:.-), and in quotes the escapes \U or \u with up to four
// hexadecimal digits (a pair of them for a character past U+FFFF), up to three octal digits, \a
// \b \f \n \r \t \v, and a backslash before any other character for that character. Only the
// values show: a key is the name a program looks its text up by, often the text in the language
// translated from. An entry of a key alone ("key";) is its own value, and so shows.
class AppleStrings : public TextSyntax {
 public:
  // The longest key alone this reading keeps until it knows it is its own value.
  static constexpr std::size_t kLongestKeyKept = 65536;

  explicit AppleStrings(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override;
  void Finish(TextPlace place) override;

 private:
  enum class State {
    // between strings, expecting:
    kKey,
    kEqualsOrEnd,  // after a key: = and a value, or ; for a key alone
    kValue,
    kEnd,  // the ; after a value
    // a comment between strings, or the slash that may begin one
    kSlash,
    kLineComment,
    kBlockComment,
    kBlockCommentStar,
    // a string
    kQuoted,
    kEscape,
    kOctalEscape,
    kHexadecimalEscape,
    kUnquoted,
  };

  void TakeBetweenStrings(char32_t character, TextPlace place);
  void StartString(char32_t character, TextPlace place);
  void TakeEscape(char32_t character, TextPlace place);
  void EndNumericEscape();
  void EndString();
  void Add(char32_t character, TextPlace place);
  [[noreturn]] void FailExpecting(State between, TextPlace place) const;

  TextDrawing& drawing_;
  State state_ = State::kKey;
  State between_ = State::kKey;  // where a comment or a string goes back to
  bool in_value_ = false;
  char32_t quote_ = 0;
  TextPlace slash_place_;
  // A key's characters, kept in case it turns out to stand alone.
  struct KeyCharacter {
    char32_t character;
    TextPlace place;
  };
  std::vector<KeyCharacter> key_;
  bool key_too_long_ = false;
  TextPlace escape_place_;
  std::uint32_t escaped_ = 0;
  int escape_digits_ = 0;
  Utf16Escapes units_;
};

}  // namespace quib
