#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quib {

// Where a character stands in a text file: its line and its column, both counted from 1, the
// column in characters (a tab counts as one, whatever width an editor gives it).
struct TextPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

// How a text file's characters are meant: all of them, or a gettext catalogue's (.po), where only
// the msgstr texts are the translation; its msgid texts are the language translated from.
enum class TextFileKind { kPlain, kGettextCatalogue };

// Takes the characters a text asks a font to draw, a run at a time: characters that follow one
// another on one line of the file, the first at place and each next one a column further on.
class TextCharacterSink {
 public:
  virtual ~TextCharacterSink() = default;
  virtual void Run(std::u32string_view characters, TextPlace place) = 0;
};

// Reads a text file, given in pieces of any size, for the characters it asks a font to draw:
// UTF-8 with or without a byte-order mark, or UTF-16 in either byte order with its mark. Line
// breaks (LF, CR LF, CR) and tabs are not characters to draw; every other character is, a space
// included. What cannot be read throws Exception naming its line and column: a byte that is not
// UTF-8 where it stands, half a UTF-16 pair, a NUL (a UTF-16 text without its mark reads as one
// in every other byte), and in a catalogue a line that is none of its own.
class TextCharacterReader {
 public:
  TextCharacterReader(TextFileKind kind, TextCharacterSink& sink);

  void Feed(std::span<const unsigned char> bytes);
  // The end of the text: a character or a catalogue string left open there is an error.
  void Finish();

 private:
  enum class Encoding { kUnknown, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };
  enum class CatalogueState {
    kLineStart,
    kComment,
    kKeyword,
    kBetweenStrings,
    kString,
    kEscape,
    kNumericEscape,
  };

  void DecodeUtf8(std::span<const unsigned char> bytes);
  void DecodeUtf16(std::span<const unsigned char> bytes);
  void Take(char32_t character);
  void TakeCatalogue(char32_t character);
  void EndCatalogueKeyword();
  void EndNumericEscape();
  void Draw(char32_t character, TextPlace place);
  void Flush();
  void NextLine();
  [[noreturn]] void Fail(const std::string& what, TextPlace place) const;

  TextFileKind kind_;
  TextCharacterSink& sink_;
  Encoding encoding_ = Encoding::kUnknown;
  // The bytes of a character cut by the end of a piece (or of the mark, at the start).
  unsigned char held_[4] = {};
  std::size_t held_count_ = 0;
  char16_t high_surrogate_ = 0;
  bool after_carriage_return_ = false;
  // The place of the next character read.
  TextPlace place_;
  // The characters to draw since the last run was given to the sink, and where they began.
  std::u32string run_;
  TextPlace run_place_;

  // A catalogue's reading: where on its line it is, the keyword being read or last read, and
  // whether that keyword's strings are the translation.
  CatalogueState catalogue_state_ = CatalogueState::kLineStart;
  std::string keyword_;
  TextPlace keyword_place_;
  bool strings_count_ = false;
  bool any_keyword_ = false;
  // The entry being read: whether it has a context, and whether its msgid was given and is empty
  // so far. The entry with an empty msgid and no context is the catalogue's header (its
  // Project-Id-Version, Last-Translator and the like), which no game shows.
  bool entry_has_context_ = false;
  bool in_msgid_ = false;
  bool msgid_given_ = false;
  bool msgid_empty_ = true;
  TextPlace escape_place_;
  std::uint32_t numeric_escape_ = 0;
  int numeric_escape_digits_ = 0;
  bool hexadecimal_escape_ = false;
};

}  // namespace quib
