/*
 * Turns bytes that arrive in pieces into characters with a line and column, and passes them to the
 * syntax for the file's kind. Feed settles the encoding from the byte-order mark, then Decode and
 * its helpers make characters, and Take normalises line ends and counts places. The syntax draws
 * back into this reader, which was given to it as its drawing. The pieces may be cut anywhere,
 * since unfinished bytes wait in held_. Finish must follow the last Feed, as only it can tell that
 * something was cut short.
 */
#include "formats/text/text_characters.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "errors/errors.h"
#include "formats/text/apple_strings.h"
#include "formats/text/gettext_catalogue.h"
#include "formats/text/java_properties.h"
#include "formats/text/json_text.h"
#include "formats/text/plain_text.h"
#include "formats/text/utf8.h"

namespace quib {

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BigEndianMark[] = {0xFE, 0xFF};

std::string ByteText(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string_view AsText(const unsigned char* bytes, std::size_t count) {
  return {reinterpret_cast<const char*>(bytes), count};
}

// Compares only as many bytes as both have, so it is also true while the held bytes are just the
// beginning of the mark. A caller that needs the whole mark must check the count itself.
bool StartsWith(const unsigned char* held, std::size_t count, std::span<const unsigned char> mark) {
  const std::size_t compared = std::min(count, mark.size());
  return std::equal(held, held + compared, mark.begin());
}

std::unique_ptr<TextSyntax> SyntaxOf(TextFileKind kind, TextDrawing& drawing) {
  switch (kind) {
    case TextFileKind::kPlain:
      return std::make_unique<PlainText>(drawing);
    case TextFileKind::kGettextCatalogue:
      return std::make_unique<GettextCatalogue>(drawing);
    case TextFileKind::kJson:
      return std::make_unique<JsonText>(drawing);
    case TextFileKind::kJavaProperties:
      return std::make_unique<JavaProperties>(drawing);
    case TextFileKind::kAppleStrings:
      return std::make_unique<AppleStrings>(drawing);
    case TextFileKind::kYaml:
      return std::make_unique<YamlAsItStands>(drawing);
    case TextFileKind::kXml:
      break;
  }
  // libxml2 reads an XML text from its bytes, as its declaration says they are encoded.
  QUIB_ASSERT(kind != TextFileKind::kXml);
  return nullptr;
}

}  // namespace

TextCharacterReader::TextCharacterReader(TextFileKind kind, TextCharacterSink& sink,
                                         UnmarkedEncoding unmarked)
    : syntax_(SyntaxOf(kind, *this)),
      runs_(sink),
      unmarked_(unmarked == UnmarkedEncoding::kLatin1 ? Encoding::kLatin1 : Encoding::kUtf8) {}

TextCharacterReader::~TextCharacterReader() = default;

void TextCharacterReader::Feed(std::span<const unsigned char> bytes) {
  // The byte-order mark decides the encoding; until enough bytes have come to tell, they wait.
  while (encoding_ == Encoding::kUnknown && !bytes.empty()) {
    // Bytes are added one at a time, so at most three are held before the encoding is known. FF
    // waits; FE after it means little-endian UTF-16, while 41 after it makes both bytes unmarked
    // text.
    held_[held_count_++] = bytes.front();
    bytes = bytes.subspan(1);
    std::size_t mark_length = 0;
    // The count matters: a single FF already passes StartsWith.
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
      encoding_ = unmarked_;
    }
    unsigned char after_mark[4];
    const std::size_t count = held_count_ - mark_length;
    std::copy(held_ + mark_length, held_ + held_count_, after_mark);
    // Emptied before the call below, because the decoders use held_ for characters cut by a
    // piece's end. That is also why the bytes after the mark are copied out.
    held_count_ = 0;
    // The encoding is known now, so this call goes straight to Decode. After a whole mark there
    // are no bytes to pass on.
    Feed({after_mark, count});
  }
  Decode(bytes);
  runs_.Flush();
}

void TextCharacterReader::Decode(std::span<const unsigned char> bytes) {
  switch (encoding_) {
    case Encoding::kUnknown:
      return;
    case Encoding::kUtf8:
      return DecodeUtf8(bytes);
    case Encoding::kLatin1:
      // A Latin-1 byte has the value of its character, so nothing ever has to be held.
      for (const unsigned char byte : bytes) Take(byte);
      return;
    case Encoding::kUtf16LittleEndian:
    case Encoding::kUtf16BigEndian:
      return DecodeUtf16(bytes);
  }
}

// A character cut by the end of a piece is held until the next piece completes it; a wrong byte
// fails as soon as it comes, wherever the pieces are cut.
void TextCharacterReader::DecodeUtf8(std::span<const unsigned char> bytes) {
  std::size_t i = 0;
  // Completes the held character first, byte by byte. If č (C4 8D) was cut after C4, the 8D makes
  // the sequence whole and 0x10D is taken.
  while (held_count_ > 0 && i < bytes.size()) {
    held_[held_count_++] = bytes[i++];
    const Utf8Sequence sequence = ReadUtf8Sequence(AsText(held_, held_count_));
    if (sequence.length > 0) {
      held_count_ = 0;
      // The place has not moved since the character began, so an error in it points to its start.
      Take(sequence.code);
    } else if (sequence.wrong < held_count_) {
      FailAt("Invalid UTF-8 byte " + ByteText(held_[sequence.wrong]), place_);
    }
  }
  while (i < bytes.size()) {
    const std::size_t available = bytes.size() - i;
    const Utf8Sequence sequence = ReadUtf8Sequence(AsText(&bytes[i], available));
    if (sequence.length > 0) {
      Take(sequence.code);
      i += sequence.length;
    } else if (sequence.wrong < available) {
      FailAt("Invalid UTF-8 byte " + ByteText(bytes[i + sequence.wrong]), place_);
    } else {
      // What is left is a right but unfinished beginning. The loop above has emptied held_ by now,
      // so nothing is overwritten.
      held_count_ = available;
      std::copy(&bytes[i], &bytes[i] + available, held_);
      return;
    }
  }
}

void TextCharacterReader::DecodeUtf16(std::span<const unsigned char> bytes) {
  const bool little_endian = encoding_ == Encoding::kUtf16LittleEndian;
  for (const unsigned char byte : bytes) {
    // The count lives in the reader, so a piece may end between the two bytes of a unit.
    held_[held_count_++] = byte;
    if (held_count_ < 2) continue;
    held_count_ = 0;
    // The bytes 0D 01 make 0x010D in little-endian order; big-endian has them as 01 0D.
    const auto unit = static_cast<char16_t>(little_endian ? held_[0] | (held_[1] << 8)
                                                          : (held_[0] << 8) | held_[1]);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // Zero means that no high surrogate is waiting. One that is waiting accepts nothing but a low
    // surrogate.
    if (high_surrogate_ != 0) {
      if (!low) FailAt(kHalfSurrogatePair, place_);
      // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const char32_t code =
          0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
      high_surrogate_ = 0;
      Take(code);
    } else if (high) {
      high_surrogate_ = unit;
    } else if (low) {
      FailAt(kHalfSurrogatePair, place_);
    } else {
      Take(unit);
    }
  }
}

void TextCharacterReader::Finish() {
  if (encoding_ == Encoding::kUnknown && held_count_ > 0) {
    // Too short for a whole mark: the bytes are text without one.
    encoding_ = unmarked_;
    unsigned char text[4];
    const std::size_t count = held_count_;
    std::copy(held_, held_ + count, text);
    // Must be zero before Decode, or DecodeUtf8 would take the copied bytes for the continuation
    // of a held character.
    held_count_ = 0;
    Decode({text, count});
  }
  if (held_count_ > 0 && encoding_ == Encoding::kUtf8) {
    FailAt("The text ends inside a UTF-8 character", place_);
  }
  // UTF-8 has been dealt with and Latin-1 holds nothing, so this is half a UTF-16 unit.
  if (held_count_ > 0) FailAt("The text ends inside a UTF-16 character", place_);
  if (high_surrogate_ != 0) FailAt(kHalfSurrogatePair, place_);
  // Comes after the leftover bytes are decoded, since they may add characters; the flush is last
  // because the syntax may still draw.
  syntax_->Finish(place_);
  runs_.Flush();
}

void TextCharacterReader::Take(char32_t character) {
  // A carriage return has already given the line break, so the line feed after it is dropped. The
  // flag is a member, so the two may come in different pieces.
  if (character == U'\n' && after_carriage_return_) {
    after_carriage_return_ = false;
    return;
  }
  after_carriage_return_ = character == U'\r';
  if (character == 0) FailAt("A NUL character (a UTF-16 text needs its byte-order mark)", place_);
  if (character == U'\n' || character == U'\r') {
    // The break belongs to the end of the line it closes; only then does the place move on.
    syntax_->Take(U'\n', place_);
    place_ = {place_.line + 1, 1};
    return;
  }
  const TextPlace at = place_;
  // Moved on before the syntax runs, which gets the copy. Columns count characters, not bytes.
  ++place_.column;
  syntax_->Take(character, at);
}

}  // namespace quib
