#include "formats/text/text_characters.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "errors/errors.h"
#include "formats/text/utf8.h"

namespace quib {

namespace {

// A run handed to the sink is at most this long, so a text with no line breaks costs no more.
constexpr std::size_t kLongestRun = 4096;

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BigEndianMark[] = {0xFE, 0xFF};

std::string PlaceText(TextPlace place) {
  return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

std::string ByteText(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string_view AsText(const unsigned char* bytes, std::size_t count) {
  return {reinterpret_cast<const char*>(bytes), count};
}

bool StartsWith(const unsigned char* held, std::size_t count, std::span<const unsigned char> mark) {
  const std::size_t compared = std::min(count, mark.size());
  return std::equal(held, held + compared, mark.begin());
}

bool IsKeywordCharacter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'[' ||
         c == U']';
}

int HexadecimalDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

}  // namespace

TextCharacterReader::TextCharacterReader(TextFileKind kind, TextCharacterSink& sink)
    : kind_(kind), sink_(sink) {}

void TextCharacterReader::Feed(std::span<const unsigned char> bytes) {
  // The byte-order mark decides the encoding; until enough bytes have come to tell, they wait.
  while (encoding_ == Encoding::kUnknown && !bytes.empty()) {
    held_[held_count_++] = bytes.front();
    bytes = bytes.subspan(1);
    std::size_t mark_length = 0;
    if (StartsWith(held_, held_count_, kUtf16LittleEndianMark) && held_count_ >= 2) {
      encoding_ = Encoding::kUtf16LittleEndian;
      mark_length = 2;
    } else if (StartsWith(held_, held_count_, kUtf16BigEndianMark) && held_count_ >= 2) {
      encoding_ = Encoding::kUtf16BigEndian;
      mark_length = 2;
    } else if (StartsWith(held_, held_count_, kUtf8Mark)) {
      if (held_count_ < std::size(kUtf8Mark)) continue;
      encoding_ = Encoding::kUtf8;
      mark_length = 3;
    } else if (StartsWith(held_, held_count_, kUtf16LittleEndianMark) ||
               StartsWith(held_, held_count_, kUtf16BigEndianMark)) {
      continue;
    } else {
      encoding_ = Encoding::kUtf8;
    }
    unsigned char after_mark[4];
    const std::size_t count = held_count_ - mark_length;
    std::copy(held_ + mark_length, held_ + held_count_, after_mark);
    held_count_ = 0;
    Feed({after_mark, count});
  }
  if (encoding_ == Encoding::kUtf8) {
    DecodeUtf8(bytes);
  } else if (encoding_ != Encoding::kUnknown) {
    DecodeUtf16(bytes);
  }
  Flush();
}

// A character cut by the end of a piece is held until the next piece completes it; a wrong byte
// fails as soon as it comes, wherever the pieces are cut.
void TextCharacterReader::DecodeUtf8(std::span<const unsigned char> bytes) {
  std::size_t i = 0;
  while (held_count_ > 0 && i < bytes.size()) {
    held_[held_count_++] = bytes[i++];
    const Utf8Sequence sequence = ReadUtf8Sequence(AsText(held_, held_count_));
    if (sequence.length > 0) {
      held_count_ = 0;
      Take(sequence.code);
    } else if (sequence.wrong < held_count_) {
      Fail("Invalid UTF-8 byte " + ByteText(held_[sequence.wrong]), place_);
    }
  }
  while (i < bytes.size()) {
    const std::size_t available = bytes.size() - i;
    const Utf8Sequence sequence = ReadUtf8Sequence(AsText(&bytes[i], available));
    if (sequence.length > 0) {
      Take(sequence.code);
      i += sequence.length;
    } else if (sequence.wrong < available) {
      Fail("Invalid UTF-8 byte " + ByteText(bytes[i + sequence.wrong]), place_);
    } else {
      held_count_ = available;
      std::copy(&bytes[i], &bytes[i] + available, held_);
      return;
    }
  }
}

void TextCharacterReader::DecodeUtf16(std::span<const unsigned char> bytes) {
  const bool little_endian = encoding_ == Encoding::kUtf16LittleEndian;
  for (const unsigned char byte : bytes) {
    held_[held_count_++] = byte;
    if (held_count_ < 2) continue;
    held_count_ = 0;
    const auto unit = static_cast<char16_t>(little_endian ? held_[0] | (held_[1] << 8)
                                                          : (held_[0] << 8) | held_[1]);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high_surrogate_ != 0) {
      if (!low) Fail("Half a UTF-16 surrogate pair", place_);
      const char32_t code =
          0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
      high_surrogate_ = 0;
      Take(code);
    } else if (high) {
      high_surrogate_ = unit;
    } else if (low) {
      Fail("Half a UTF-16 surrogate pair", place_);
    } else {
      Take(unit);
    }
  }
}

void TextCharacterReader::Finish() {
  if (encoding_ == Encoding::kUnknown && held_count_ > 0) {
    // Too short for a whole mark: the bytes are UTF-8 text.
    encoding_ = Encoding::kUtf8;
    unsigned char text[4];
    const std::size_t count = held_count_;
    std::copy(held_, held_ + count, text);
    held_count_ = 0;
    DecodeUtf8({text, count});
  }
  if (held_count_ > 0 && encoding_ == Encoding::kUtf8) {
    Fail("The text ends inside a UTF-8 character", place_);
  }
  if (held_count_ > 0) Fail("The text ends inside a UTF-16 character", place_);
  if (high_surrogate_ != 0) Fail("Half a UTF-16 surrogate pair", place_);
  if (kind_ == TextFileKind::kGettextCatalogue) {
    if (catalogue_state_ == CatalogueState::kNumericEscape) EndNumericEscape();
    if (catalogue_state_ == CatalogueState::kKeyword) EndCatalogueKeyword();
    if (catalogue_state_ == CatalogueState::kString ||
        catalogue_state_ == CatalogueState::kEscape) {
      Fail("A catalogue string is not closed", place_);
    }
  }
  Flush();
}

void TextCharacterReader::Take(char32_t character) {
  if (character == U'\n' && after_carriage_return_) {
    after_carriage_return_ = false;
    return;
  }
  after_carriage_return_ = character == U'\r';
  const TextPlace at = place_;
  if (character == 0) {
    Fail("A NUL character (a UTF-16 text needs its byte-order mark)", at);
  }
  if (character == U'\n' || character == U'\r') {
    if (kind_ == TextFileKind::kGettextCatalogue) TakeCatalogue(U'\n');
    NextLine();
    return;
  }
  ++place_.column;
  if (kind_ == TextFileKind::kGettextCatalogue) {
    TakeCatalogue(character);
  } else if (character != U'\t') {
    Draw(character, at);
  }
}

void TextCharacterReader::TakeCatalogue(char32_t character) {
  // The character's own place: the one before place_ on its line (a line break is at place_).
  TextPlace at = place_;
  if (character != U'\n') --at.column;
  const bool end_of_line = character == U'\n';
  const bool blank = character == U' ' || character == U'\t';
  switch (catalogue_state_) {
    case CatalogueState::kLineStart:
      if (end_of_line || blank) return;
      if (character == U'#') {
        catalogue_state_ = CatalogueState::kComment;
      } else if (character == U'"' && any_keyword_) {
        catalogue_state_ = CatalogueState::kString;
      } else if (IsKeywordCharacter(character)) {
        keyword_.assign(1, static_cast<char>(character));
        keyword_place_ = at;
        catalogue_state_ = CatalogueState::kKeyword;
      } else {
        Fail("Not a line of a gettext catalogue", at);
      }
      return;
    case CatalogueState::kComment:
      if (end_of_line) catalogue_state_ = CatalogueState::kLineStart;
      return;
    case CatalogueState::kKeyword:
      if (IsKeywordCharacter(character) && keyword_.size() < 32) {
        keyword_ += static_cast<char>(character);
        return;
      }
      EndCatalogueKeyword();
      catalogue_state_ = CatalogueState::kBetweenStrings;
      [[fallthrough]];
    case CatalogueState::kBetweenStrings:
      if (end_of_line) {
        catalogue_state_ = CatalogueState::kLineStart;
      } else if (character == U'"') {
        catalogue_state_ = CatalogueState::kString;
      } else if (!blank) {
        Fail("Not a line of a gettext catalogue", at);
      }
      return;
    case CatalogueState::kString:
      if (end_of_line) Fail("A catalogue string is not closed on its line", at);
      if (in_msgid_ && character != U'"') msgid_empty_ = false;
      if (character == U'"') {
        catalogue_state_ = CatalogueState::kBetweenStrings;
      } else if (character == U'\\') {
        escape_place_ = at;
        catalogue_state_ = CatalogueState::kEscape;
      } else if (strings_count_ && character != U'\t') {
        Draw(character, at);
      }
      return;
    case CatalogueState::kEscape: {
      catalogue_state_ = CatalogueState::kString;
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
          hexadecimal_escape_ = character == U'x';
          numeric_escape_ = hexadecimal_escape_ ? 0 : character - U'0';
          numeric_escape_digits_ = hexadecimal_escape_ ? 0 : 1;
          catalogue_state_ = CatalogueState::kNumericEscape;
          return;
        default:
          Fail(end_of_line ? "A catalogue string is not closed on its line"
                           : "An escape a catalogue string cannot hold",
               escape_place_);
      }
      if (strings_count_) Draw(meant, escape_place_);
      return;
    }
    case CatalogueState::kNumericEscape: {
      const int digit = hexadecimal_escape_ ? HexadecimalDigit(character)
                        : character >= U'0' && character <= U'7'
                            ? static_cast<int>(character - U'0')
                            : -1;
      if (digit >= 0 && (hexadecimal_escape_ || numeric_escape_digits_ < 3)) {
        numeric_escape_ = numeric_escape_ * (hexadecimal_escape_ ? 16 : 8) + digit;
        ++numeric_escape_digits_;
        if (numeric_escape_ > 0xFF) EndNumericEscape();
        return;
      }
      EndNumericEscape();
      TakeCatalogue(character);
      return;
    }
  }
}

void TextCharacterReader::EndCatalogueKeyword() {
  any_keyword_ = true;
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
    Fail("Not a keyword of a gettext catalogue: \"" + keyword_ + "\"", keyword_place_);
  }
  const bool header = msgid_given_ && msgid_empty_ && !entry_has_context_;
  strings_count_ = !header;
}

void TextCharacterReader::EndNumericEscape() {
  catalogue_state_ = CatalogueState::kString;
  if (numeric_escape_digits_ == 0) Fail("An escape a catalogue string cannot hold", escape_place_);
  if (numeric_escape_ > 0x7F) {
    Fail("A catalogue escape that names a byte, not a character (write the character itself)",
         escape_place_);
  }
  const auto meant = static_cast<char32_t>(numeric_escape_);
  if (meant == 0) Fail("A NUL character", escape_place_);
  if (meant == U'\n' || meant == U'\r' || meant == U'\t' || !strings_count_) return;
  Draw(meant, escape_place_);
}

void TextCharacterReader::Draw(char32_t character, TextPlace place) {
  if (!run_.empty() &&
      (place.line != run_place_.line || place.column != run_place_.column + run_.size() ||
       run_.size() == kLongestRun)) {
    Flush();
  }
  if (run_.empty()) run_place_ = place;
  run_ += character;
}

void TextCharacterReader::Flush() {
  if (run_.empty()) return;
  sink_.Run(run_, run_place_);
  run_.clear();
}

void TextCharacterReader::NextLine() {
  ++place_.line;
  place_.column = 1;
}

void TextCharacterReader::Fail(const std::string& what, TextPlace place) const {
  throw Exception("Error - " + what + " at " + PlaceText(place));
}

}  // namespace quib
