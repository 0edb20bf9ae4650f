#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "formats/text/text_characters.h"

namespace quib {

// How a text file's characters are meant, from its name (kTextFileTypes): plain text when its
// name is none of the table's.
TextFileKind TextFileKindOf(const std::filesystem::path& file);

// Reads a text file for the characters it asks a font to draw, by its kind (TextCharacterReader;
// ReadXmlTextCharacters for XML), handing them to sink a run at a time, a block of the file at a
// time. A Java properties file is read as UTF-8 when all of it is, else as ISO-8859-1, as Java's
// resource bundles read one. A fault of the text throws Exception located in the file; one of the
// file itself, the file layer's errors.
void ReadTextCharacters(const std::filesystem::path& file, TextCharacterSink& sink);

// The characters texts use, each once, in code order: a font's character set made from them.
class CharactersUsed : public TextCharacterSink {
 public:
  CharactersUsed();
  void Run(std::u32string_view characters, TextPlace place) override;
  std::vector<char32_t> Sorted() const;

 private:
  std::vector<std::uint64_t> used_;  // a bit per code point
};

// A character texts use that a font lacks: how often, and where first.
struct MissingCharacter {
  char32_t character;
  std::uint64_t occurrences;
  std::size_t text;  // which of the texts read, counted from 0
  TextPlace first;
};

// Counts the characters of texts that are not in a font's set, as texts are read one after
// another (StartText before each).
class MissingCharacterTally : public TextCharacterSink {
 public:
  explicit MissingCharacterTally(const std::vector<char32_t>& font_characters);
  ~MissingCharacterTally() override;

  void StartText(std::size_t text) { text_ = text; }
  void Run(std::u32string_view characters, TextPlace place) override;

  // In code order.
  std::vector<MissingCharacter> Missing() const;

 private:
  struct Page;
  std::vector<std::uint64_t> present_;  // a bit per code point
  std::vector<std::unique_ptr<Page>> pages_;
  std::size_t text_ = 0;
};

}  // namespace quib
