/*
 * Reads a strings file one character at a time as a state machine and draws the values as they
 * come. Between strings the state says what may follow: a key, then = or ;, a value, its ; and a
 * key again. A comment or a slash parks that state in between_ and goes back to it. Finish has to
 * follow the last character, since only there is an open string, comment or entry refused.
 */
#include "formats/text/apple_strings.h"

#include <string>

namespace quib {

namespace {

bool IsWhiteSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\v';
}

// What a string without quotes may be made of.
bool IsUnquotedCharacter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
         c == U'_' || c == U'$' || c == U'/' || c == U':' || c == U'.' || c == U'-';
}

}  // namespace

void AppleStrings::Take(char32_t character, TextPlace place) {
  switch (state_) {
    case State::kKey:
    case State::kEqualsOrEnd:
    case State::kValue:
    case State::kEnd:
      return TakeBetweenStrings(character, place);
    case State::kSlash:
      if (character == U'/' || character == U'*') {
        state_ = character == U'/' ? State::kLineComment : State::kBlockComment;
        return;
      }
      // Not a comment: the slash begins a string without quotes.
      state_ = between_;
      // StartString judges by state_, so the state from before the slash has to be back first. The
      // character after the slash then continues or ends the string.
      StartString(U'/', slash_place_);
      return Take(character, place);
    case State::kLineComment:
      if (character == U'\n') state_ = between_;
      return;
    case State::kBlockComment:
    case State::kBlockCommentStar:
      if (state_ == State::kBlockCommentStar && character == U'/') {
        state_ = between_;
      } else {
        state_ = character == U'*' ? State::kBlockCommentStar : State::kBlockComment;
      }
      return;
    case State::kQuoted:
      if (character == U'\\') {
        escape_place_ = place;
        state_ = State::kEscape;
        return;
      }
      // A backslash leaves units_ alone, as the next escape may bring the second half of a UTF-16
      // pair; anything else rules that out.
      units_.Interrupt();
      if (character == quote_) return EndString();
      return Add(character, place);
    case State::kEscape:
    case State::kOctalEscape:
    case State::kHexadecimalEscape:
      return TakeEscape(character, place);
    case State::kUnquoted:
      if (IsUnquotedCharacter(character)) return Add(character, place);
      // The character that ends the string is no part of it: in key=value the = closes the key,
      // then is taken again as the sign.
      EndString();
      return Take(character, place);
  }
}

void AppleStrings::TakeBetweenStrings(char32_t character, TextPlace place) {
  if (IsWhiteSpace(character)) return;
  if (character == U'/') {
    between_ = state_;
    slash_place_ = place;
    state_ = State::kSlash;
    return;
  }
  if (state_ == State::kEqualsOrEnd && character == U'=') {
    state_ = State::kValue;
  } else if ((state_ == State::kEqualsOrEnd || state_ == State::kEnd) && character == U';') {
    if (state_ == State::kEqualsOrEnd) {
      // A key alone is its own value.
      if (key_too_long_) {
        // The length matters only here: a long key followed by = is never drawn, and passes.
        FailAt("A key alone longer than " + std::to_string(kLongestKeyKept) +
                   " characters, taken as its own value",
               place);
      }
      for (const KeyCharacter& c : key_) drawing_.Draw(c.character, c.place);
    }
    state_ = State::kKey;
  } else {
    // Whatever does not fit, such as = where a key is due, also comes here, and StartString
    // refuses it.
    StartString(character, place);
  }
}

// A string begins with character, where a key or a value may: throws elsewhere, or when the
// character begins no string.
void AppleStrings::StartString(char32_t character, TextPlace place) {
  const bool quoted = character == U'"' || character == U'\'';
  if ((state_ != State::kKey && state_ != State::kValue) ||
      (!quoted && !IsUnquotedCharacter(character))) {
    FailExpecting(state_, place);
  }
  // state_ is about to name the kind of string, so its role is noted here for Add and EndString.
  in_value_ = state_ == State::kValue;
  if (!in_value_) {
    key_.clear();
    key_too_long_ = false;
  }
  if (quoted) {
    quote_ = character;
    state_ = State::kQuoted;
  } else {
    state_ = State::kUnquoted;
    Add(character, place);
  }
}

void AppleStrings::TakeEscape(char32_t character, TextPlace place) {
  if (state_ == State::kOctalEscape || state_ == State::kHexadecimalEscape) {
    const bool octal = state_ == State::kOctalEscape;
    const int digit =
        octal ? (character >= U'0' && character <= U'7' ? static_cast<int>(character - U'0') : -1)
              : HexadecimalDigit(character);
    if (digit >= 0) {
      // For \101 this goes 1, 8, 65, the letter A. The third octal or fourth hexadecimal digit
      // ends the escape by itself.
      escaped_ = escaped_ * (octal ? 8 : 16) + static_cast<std::uint32_t>(digit);
      if (++escape_digits_ == (octal ? 3 : 4)) EndNumericEscape();
      return;
    }
    EndNumericEscape();
    return Take(character, place);
  }
  if (character >= U'0' && character <= U'7') {
    state_ = State::kOctalEscape;
    escaped_ = character - U'0';
    escape_digits_ = 1;
    return;
  }
  if (character == U'U' || character == U'u') {
    state_ = State::kHexadecimalEscape;
    escaped_ = 0;
    escape_digits_ = 0;
    return;
  }
  units_.Interrupt();
  state_ = State::kQuoted;
  switch (character) {
    case U'a':
      return Add(0x07, escape_place_);
    case U'b':
      return Add(0x08, escape_place_);
    case U'f':
      return Add(0x0C, escape_place_);
    case U'v':
      return Add(0x0B, escape_place_);
    case U'n':
    case U'r':
    case U't':
      return;  // a line break or a tab: nothing to draw
    default:
      return Add(character, escape_place_);
  }
}

void AppleStrings::EndNumericEscape() {
  const bool octal = state_ == State::kOctalEscape;
  state_ = State::kQuoted;
  if (octal) {
    units_.Interrupt();
    if (escaped_ > 0x7F) {
      FailAt(
          "An octal escape past 177 names a byte, not a character (write the character "
          "itself)",
          escape_place_);
    }
    if (escaped_ == 0) FailAt(kNulCharacter, escape_place_);
    return Add(escaped_, escape_place_);
  }
  if (escape_digits_ == 0)
    FailAt("An escape of a UTF-16 code unit needs a hexadecimal digit", escape_place_);
  // A code unit may yield no character yet, as the first half of a pair does, and then nothing is
  // drawn.
  if (const auto made = units_.Take(static_cast<char16_t>(escaped_), escape_place_)) {
    if (made->code == 0) FailAt(kNulCharacter, made->place);
    Add(made->code, made->place);
  }
}

void AppleStrings::EndString() {
  units_.Interrupt();
  state_ = in_value_ ? State::kEnd : State::kEqualsOrEnd;
}

void AppleStrings::Add(char32_t character, TextPlace place) {
  if (in_value_) return drawing_.Draw(character, place);
  // A key waits for the = or ; that decides whether it shows. Past the limit only the flag is set,
  // which bounds the memory one key takes.
  if (key_.size() < kLongestKeyKept) {
    key_.push_back({character, place});
  } else {
    key_too_long_ = true;
  }
}

void AppleStrings::Finish(TextPlace place) {
  // This runs first so that a faulty escape is reported as such; a sound one leaves kQuoted,
  // caught below as an unclosed string.
  if (state_ == State::kOctalEscape || state_ == State::kHexadecimalEscape) EndNumericEscape();
  if (state_ == State::kQuoted || state_ == State::kEscape) {
    FailAt("A string of the strings file is not closed", place);
  }
  if (state_ == State::kUnquoted) EndString();
  // A slash as the last character can begin no comment, so it is a string of one character.
  if (state_ == State::kSlash) {
    state_ = between_;
    StartString(U'/', slash_place_);
    EndString();
  }
  if (state_ == State::kBlockComment || state_ == State::kBlockCommentStar) {
    FailAt("A comment of the strings file is not closed", place);
  }
  // A line comment may end with the file, but an entry may not: a last one without its ; fails,
  // while an empty file passes.
  const State between = state_ == State::kLineComment ? between_ : state_;
  if (between != State::kKey) FailExpecting(between, place);
}

void AppleStrings::FailExpecting(State between, TextPlace place) const {
  switch (between) {
    case State::kEqualsOrEnd:
      FailAt("Not an entry of a strings file: \"=\" or \";\" was expected", place);
    case State::kValue:
      FailAt("Not an entry of a strings file: a value was expected", place);
    case State::kEnd:
      FailAt("Not an entry of a strings file: \";\" was expected", place);
    default:
      FailAt("Not an entry of a strings file: a key was expected", place);
  }
}

}  // namespace quib
