#pragma once

#include <cstdint>

#include "formats/text/text_syntax.h"
#include "formats/text/utf16_escapes.h"

namespace quib {

// A Java properties file, read as java.util.Properties reads one: lines of a key and a value
// (key=value, key:value or key value), comments (# and !), a backslash at a line's end joining
// the next line to it, and the escapes \uXXXX, \t, \n, \r, \f and a backslash before any other
// character for that character. Only the values show: the keys are the names a game looks its
// texts up by. Which encoding the bytes are in (UTF-8, else ISO-8859-1) is the reader's to say.
class JavaProperties : public TextSyntax {
 public:
  explicit JavaProperties(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override;
  void Finish(TextPlace place) override;

 private:
  enum class State {
    kLineStart,
    kComment,
    kKey,
    kSeparator,   // after a key that white space ended: white space, and one = or : at most
    kValueStart,  // after the separator: white space
    kValue,
    kEscape,
    kUnicodeEscape,
    kJoinedLine,  // the white space that begins a line joined to the one before
  };

  void TakeEscape(char32_t character);
  void EndLine();
  void Show(char32_t character, TextPlace place);

  TextDrawing& drawing_;
  State state_ = State::kLineStart;
  // Where an escape or a joined line goes back to.
  State resume_ = State::kKey;
  TextPlace escape_place_;
  std::uint32_t unit_ = 0;
  int unit_digits_ = 0;
  Utf16Escapes units_;
};

}  // namespace quib
