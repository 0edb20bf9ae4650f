/*
 * Reads a .po catalogue one character at a time as a state machine and draws the strings that
 * belong to a msgstr. A keyword is gathered first; when it ends, EndKeyword decides whether the
 * strings after it count, and that answer holds across line ends and comments until the next
 * keyword. Escapes are resolved before drawing and carry the place of their backslash. Take needs
 * the characters in order, and Finish comes last to settle what the end of the text cuts short.
 */
#include "formats/text/gettext_catalogue.h"

#include <algorithm>

namespace quib {

namespace {

constexpr std::string_view kNotALine = "Not a line of a gettext catalogue";
constexpr std::string_view kNotClosedOnItsLine = "A catalogue string is not closed on its line";
constexpr std::string_view kWrongEscape = "An escape a catalogue string cannot hold";

bool IsKeywordCharacter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'[' ||
         c == U']';
}

}  // namespace

void GettextCatalogue::Take(char32_t character, TextPlace at) {
  const bool end_of_line = character == U'\n';
  const bool blank = character == U' ' || character == U'\t';
  switch (state_) {
    case State::kLineStart:
      if (end_of_line || blank) return;
      if (character == U'#') {
        state_ = State::kComment;
      } else if (character == U'"' && any_keyword_) {
        // A string on a line of its own goes on with the last keyword's text, so some keyword must
        // have come before it.
        state_ = State::kString;
      } else if (IsKeywordCharacter(character)) {
        keyword_.assign(1, static_cast<char>(character));
        keyword_place_ = at;
        state_ = State::kKeyword;
      } else {
        FailAt(kNotALine, at);
      }
      return;
    case State::kComment:
      if (end_of_line) state_ = State::kLineStart;
      return;
    case State::kKeyword:
      // This bounds the keyword's length: a 33rd character ends it and is refused, by EndKeyword
      // or by the case below.
      if (IsKeywordCharacter(character) && keyword_.size() < 32) {
        keyword_ += static_cast<char>(character);
        return;
      }
      // The character that ends a keyword is no part of it, so it falls through and is read as
      // what follows: msgid"a" needs no blank.
      EndKeyword();
      state_ = State::kBetweenStrings;
      [[fallthrough]];
    case State::kBetweenStrings:
      if (end_of_line) {
        state_ = State::kLineStart;
      } else if (character == U'"') {
        state_ = State::kString;
      } else if (!blank) {
        FailAt(kNotALine, at);
      }
      return;
    case State::kString:
      if (end_of_line) FailAt(kNotClosedOnItsLine, at);
      // A backslash counts as content too, so msgid "\n" is not empty. A msgid split over several
      // strings stays empty until one of them holds something.
      if (in_msgid_ && character != U'"') msgid_empty_ = false;
      if (character == U'"') {
        state_ = State::kBetweenStrings;
      } else if (character == U'\\') {
        escape_place_ = at;
        state_ = State::kEscape;
      } else if (strings_count_) {
        drawing_.Draw(character, at);
      }
      return;
    case State::kEscape: {
      state_ = State::kString;
      char32_t meant = 0;
      switch (character) {
        case U'n':
        case U'r':
        case U't':
          return;  // a line break or a tab: nothing to draw
        case U'\\':
        case U'"':
        case U'\'':
        case U'?':
          meant = character;
          break;
        case U'a':
          meant = 0x07;
          break;
        case U'b':
          meant = 0x08;
          break;
        case U'f':
          meant = 0x0C;
          break;
        case U'v':
          meant = 0x0B;
          break;
        case U'x':
        case U'0':
        case U'1':
        case U'2':
        case U'3':
        case U'4':
        case U'5':
        case U'6':
        case U'7':
          // An octal escape's first digit is already in hand, while \x has none yet, which lets
          // EndNumericEscape refuse a bare \x.
          hexadecimal_escape_ = character == U'x';
          numeric_escape_ = hexadecimal_escape_ ? 0 : character - U'0';
          numeric_escape_digits_ = hexadecimal_escape_ ? 0 : 1;
          state_ = State::kNumericEscape;
          return;
        default:
          FailAt(end_of_line ? kNotClosedOnItsLine : kWrongEscape, escape_place_);
      }
      if (strings_count_) drawing_.Draw(meant, escape_place_);
      return;
    }
    case State::kNumericEscape: {
      const int digit = hexadecimal_escape_ ? HexadecimalDigit(character)
                        : character >= U'0' && character <= U'7'
                            ? static_cast<int>(character - U'0')
                            : -1;
      // Octal stops at three digits: \1014 is \101 (1*64 + 0*8 + 1 = 65, an A) and then the
      // character 4. Hexadecimal has no such limit.
      if (digit >= 0 && (hexadecimal_escape_ || numeric_escape_digits_ < 3)) {
        numeric_escape_ = numeric_escape_ * (hexadecimal_escape_ ? 16 : 8) + digit;
        ++numeric_escape_digits_;
        // Ending once the value passes 0xFF keeps a long run of hexadecimal digits from
        // overflowing it; EndNumericEscape refuses such a value.
        if (numeric_escape_ > 0xFF) EndNumericEscape();
        return;
      }
      EndNumericEscape();
      // The character after the escape belongs to the string. EndNumericEscape has set kString, so
      // this call goes no deeper.
      Take(character, at);
      return;
    }
  }
}

void GettextCatalogue::Finish(TextPlace place) {
  // Ended first, so that a wrong escape is reported as such; a right one leaves kString, which
  // fails below.
  if (state_ == State::kNumericEscape) EndNumericEscape();
  if (state_ == State::kKeyword) EndKeyword();
  if (state_ == State::kString || state_ == State::kEscape) {
    FailAt("A catalogue string is not closed", place);
  }
}

void GettextCatalogue::EndKeyword() {
  any_keyword_ = true;
  // Worked out before msgid_given_ changes: in msgctxt, msgid, msgid, the first msgid belongs to
  // the context and the second begins an entry without one.
  const bool after_context = keyword_ == "msgid" && entry_has_context_ && !msgid_given_;
  in_msgid_ = keyword_ == "msgid";
  if (keyword_ == "msgctxt") {
    // A context begins an entry.
    entry_has_context_ = true;
    msgid_given_ = false;
  } else if (in_msgid_) {
    // So does a msgid, unless it follows the entry's context.
    entry_has_context_ = after_context;
    msgid_given_ = true;
    msgid_empty_ = true;
  }
  if (keyword_ == "msgid" || keyword_ == "msgid_plural" || keyword_ == "msgctxt") {
    strings_count_ = false;
    return;
  }
  // msgstr, or msgstr[N] for one of a plural's forms.
  const bool plural_form = keyword_.size() > 8 && keyword_.compare(0, 7, "msgstr[") == 0 &&
                           keyword_.back() == ']' &&
                           std::all_of(keyword_.begin() + 7, keyword_.end() - 1,
                                       [](char c) { return c >= '0' && c <= '9'; });
  if (keyword_ != "msgstr" && !plural_form) {
    FailAt("Not a keyword of a gettext catalogue: \"" + keyword_ + "\"", keyword_place_);
  }
  // Decided only here, once the whole msgid has been read, because a long msgid may open with an
  // empty string and go on in the next lines.
  const bool header = msgid_given_ && msgid_empty_ && !entry_has_context_;
  strings_count_ = !header;
}

void GettextCatalogue::EndNumericEscape() {
  state_ = State::kString;
  if (numeric_escape_digits_ == 0) FailAt(kWrongEscape, escape_place_);
  // Up to 0x7F a byte and a character share one value; above it the character would depend on an
  // encoding.
  if (numeric_escape_ > 0x7F) {
    FailAt("A catalogue escape that names a byte, not a character (write the character itself)",
           escape_place_);
  }
  const auto meant = static_cast<char32_t>(numeric_escape_);
  if (meant == 0) FailAt(kNulCharacter, escape_place_);
  if (strings_count_) drawing_.Draw(meant, escape_place_);
}

}  // namespace quib
