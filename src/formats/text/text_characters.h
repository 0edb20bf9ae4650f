#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formats/text/text_place.h"
#include "formats/text/text_runs.h"
#include "formats/text/text_syntax.h"

namespace quib {

// How a text file's characters are meant, by its kind. A plain text shows every character; the
// other kinds show only some, and may write a character as an escape (see each syntax's header):
// a gettext catalogue (.po) its msgstr translations, JSON and Java properties their values, an
// Apple strings file (.strings) its values. A YAML text is read as it stands, every character
// shown, but a backslash, which in YAML may begin an escape, is refused. XML is read by libxml2,
// not here (ReadXmlTextCharacters).
enum class TextFileKind {
  kPlain,
  kGettextCatalogue,
  kJson,
  kJavaProperties,
  kAppleStrings,
  kYaml,
  kXml,
};

// What a text without a byte-order mark is encoded in.
enum class UnmarkedEncoding { kUtf8, kLatin1 };

// Reads a text file, given in pieces of any size, for the characters it asks a font to draw:
// UTF-8 with or without a byte-order mark, or UTF-16 in either byte order with its mark; without
// a mark, unmarked says which (ISO-8859-1 for a Java properties file that is not UTF-8). Line
// breaks (LF, CR LF, CR) and tabs are not characters to draw; every other character the kind
// shows is, a space included. What cannot be read throws Exception naming its line and column: a
// byte that is not UTF-8 where it stands, half a UTF-16 pair, a NUL (a UTF-16 text without its
// mark reads as one in every other byte), and what the kind's syntax does not allow. Requires a
// kind other than kXml.
class TextCharacterReader : private TextDrawing {
 public:
  TextCharacterReader(TextFileKind kind, TextCharacterSink& sink,
                      UnmarkedEncoding unmarked = UnmarkedEncoding::kUtf8);
  ~TextCharacterReader() override;

  void Feed(std::span<const unsigned char> bytes);
  // The end of the text: a character, a string or an escape left open there is an error.
  void Finish();

 private:
  enum class Encoding { kUnknown, kUtf8, kLatin1, kUtf16LittleEndian, kUtf16BigEndian };

  void Decode(std::span<const unsigned char> bytes);
  void DecodeUtf8(std::span<const unsigned char> bytes);
  void DecodeUtf16(std::span<const unsigned char> bytes);
  void Take(char32_t character);
  void Draw(char32_t character, TextPlace place) override { runs_.Draw(character, place); }

  std::unique_ptr<TextSyntax> syntax_;
  TextRuns runs_;
  Encoding unmarked_;
  Encoding encoding_ = Encoding::kUnknown;
  // The bytes of a character cut by the end of a piece (or of the mark, at the start).
  unsigned char held_[4] = {};
  std::size_t held_count_ = 0;
  char16_t high_surrogate_ = 0;
  bool after_carriage_return_ = false;
  // The place of the next character read.
  TextPlace place_;
};

}  // namespace quib
