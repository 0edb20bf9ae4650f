/*
 * Follows a properties file through key, separator and value, one character at a time, and draws
 * only what falls in a value. An escape or a joined line can interrupt any of these, so resume_
 * keeps the state to return to. Show checks state_, which is why each path sets the state before
 * it calls Show.
 */
#include "formats/text/java_properties.h"

namespace quib {

namespace {

bool IsWhiteSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\f'; }

}  // namespace

void JavaProperties::Take(char32_t character, TextPlace place) {
  if (state_ == State::kEscape || state_ == State::kUnicodeEscape) {
    return TakeEscape(character);
  }
  const bool end_of_line = character == U'\n';
  switch (state_) {
    case State::kLineStart:
      if (end_of_line || IsWhiteSpace(character)) return;
      if (character == U'#' || character == U'!') {
        state_ = State::kComment;
        return;
      }
      // No return here: the line's first character is handled below as the key's, so a line that
      // starts with = has an empty key.
      state_ = State::kKey;
      break;
    case State::kComment:
      // A comment's last backslash joins no line to it.
      if (end_of_line) state_ = State::kLineStart;
      return;
    case State::kJoinedLine:
      if (IsWhiteSpace(character)) return;
      // The character now counts as if no line break had come, so a # here begins no comment.
      state_ = resume_;
      break;
    default:
      break;
  }
  if (end_of_line) return EndLine();
  if (character == U'\\') {
    escape_place_ = place;
    resume_ = state_;
    state_ = State::kEscape;
    return;
  }
  units_.Interrupt();
  switch (state_) {
    case State::kKey:
      if (character == U'=' || character == U':') {
        state_ = State::kValueStart;
      } else if (IsWhiteSpace(character)) {
        state_ = State::kSeparator;
      }
      return;
    case State::kSeparator:
      if (IsWhiteSpace(character)) return;
      if (character == U'=' || character == U':') {
        state_ = State::kValueStart;
        return;
      }
      state_ = State::kValue;
      return Show(character, place);
    case State::kValueStart:
      if (IsWhiteSpace(character)) return;
      state_ = State::kValue;
      return Show(character, place);
    default:
      return Show(character, place);
  }
}

void JavaProperties::TakeEscape(char32_t character) {
  if (state_ == State::kUnicodeEscape) {
    const int digit = HexadecimalDigit(character);
    if (digit < 0) FailAt(kFourHexadecimalDigits, escape_place_);
    unit_ = unit_ * 16 + static_cast<std::uint32_t>(digit);
    if (++unit_digits_ < 4) return;
    state_ = resume_;
    if (const auto made = units_.Take(static_cast<char16_t>(unit_), escape_place_)) {
      if (made->code == 0) FailAt(kNulCharacter, made->place);
      Show(made->code, made->place);
    }
    return;
  }
  // Tested before resume_ can change, so after a key and a blank the = or : may still come on the
  // joined line.
  if (character == U'\n') {
    // The next line is joined to this one, without the white space it begins with.
    state_ = State::kJoinedLine;
    return;
  }
  // An escaped character begins the value when the key has ended before it.
  if (resume_ == State::kSeparator || resume_ == State::kValueStart) resume_ = State::kValue;
  if (character == U'u') {
    state_ = State::kUnicodeEscape;
    unit_ = 0;
    unit_digits_ = 0;
    return;
  }
  units_.Interrupt();
  state_ = resume_;
  switch (character) {
    case U't':
    case U'n':
    case U'r':
      return;  // a tab or a line break: nothing to draw
    case U'f':
      return Show(0x0C, escape_place_);
    default:
      // In a key this draws nothing and ends nothing: in a\=b=c the key runs up to the second =.
      return Show(character, escape_place_);
  }
}

void JavaProperties::EndLine() {
  units_.Interrupt();
  state_ = State::kLineStart;
}

void JavaProperties::Finish(TextPlace) {
  if (state_ == State::kUnicodeEscape) FailAt(kFourHexadecimalDigits, escape_place_);
  units_.Interrupt();
}

void JavaProperties::Show(char32_t character, TextPlace place) {
  if (state_ == State::kValue) drawing_.Draw(character, place);
}

}  // namespace quib
