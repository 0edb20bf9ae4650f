/*
 * Streams text files into a sink as runs of code points, and supplies two sinks: one gathers the
 * set of characters used, the other counts those a font's set lacks. Both keep a bitmap over the
 * whole code space, so a repeated character takes no further memory and results come out in code
 * order without a sort. The file's name picks the way it is read. The tally relies on its caller
 * naming the current text with StartText before each read.
 */
#include "game_font/characters_in_texts.h"

#include <array>
#include <bit>

#include "errors/errors.h"
#include "files/input_file.h"
#include "formats/descriptor/xml_text_characters.h"
#include "formats/text/ascii.h"
#include "formats/text/utf8.h"
#include "game_font/text_file_kinds.h"
#include "platform/path_text.h"

namespace quib {

namespace {

// One past U+10FFFF, the last code point. A bitmap is then 17408 words of 64 bits, 136 KiB
// whatever the texts hold.
constexpr std::size_t kCodeSpace = 0x110000;
constexpr std::size_t kBitWords = kCodeSpace / 64;
// A text is read this much at a time: memory stays the same whatever the text's length.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The index is not checked, so c must be below kCodeSpace. U+0041 (65) is bit 1 of word 1.
bool HasBit(const std::vector<std::uint64_t>& bits, char32_t c) {
  return (bits[c >> 6] >> (c & 63)) & 1;
}

void SetBit(std::vector<std::uint64_t>& bits, char32_t c) {
  // The shifted one must be 64 bits wide, since the shift goes up to 63.
  bits[c >> 6] |= std::uint64_t{1} << (c & 63);
}

}  // namespace

TextFileKind TextFileKindOf(const std::filesystem::path& file) {
  const std::string name = platform::PathText(file.filename());
  // The first entry that matches wins, so the table's order matters where one extension ends in
  // another.
  for (const TextFileType& type : kTextFileTypes) {
    if (EndsWithIgnoringAsciiCase(name, type.extension)) return type.kind;
  }
  return TextFileKind::kPlain;
}

namespace {

// Whether the whole of the file, read from where it stands, is UTF-8.
bool AllUtf8(InputFile& input, std::vector<unsigned char>& block) {
  Utf8Validation validation;
  for (std::size_t got; (got = input.Read(block.data(), block.size())) > 0;) {
    validation.Feed({reinterpret_cast<const char*>(block.data()), got});
  }
  // Asked only after the last block, because a file may stop in the middle of a multi-byte
  // character.
  return validation.Valid();
}

}  // namespace

void ReadTextCharacters(const std::filesystem::path& file, TextCharacterSink& sink) {
  ReportingOutOfMemory([&] {
    InputFile input(file);
    const TextFileKind kind = TextFileKindOf(file);
    try {
      if (kind == TextFileKind::kXml) return ReadXmlTextCharacters(input, sink);
      std::vector<unsigned char> block(kReadBlock);
      UnmarkedEncoding unmarked = UnmarkedEncoding::kUtf8;
      // The kind is tested first, so only a properties file is read twice.
      if (kind == TextFileKind::kJavaProperties && !AllUtf8(input, block)) {
        unmarked = UnmarkedEncoding::kLatin1;
      }
      // The check above may have read to the end of the file; without this the reader would get no
      // characters.
      input.Rewind();
      TextCharacterReader reader(kind, sink, unmarked);
      for (std::size_t got; (got = input.Read(block.data(), block.size())) > 0;) {
        reader.Feed(std::span(block).first(got));
      }
      reader.Finish();
    } catch (Exception& error) {
      // A location set deeper down is kept; only an error without one is given the file.
      if (!error.Location()) error.SetLocation({file, 0, {}});
      throw;
    }
  });
}

CharactersUsed::CharactersUsed() : used_(kBitWords) {}

void CharactersUsed::Run(std::u32string_view characters, TextPlace) {
  for (const char32_t c : characters) SetBit(used_, c);
}

std::vector<char32_t> CharactersUsed::Sorted() const {
  std::vector<char32_t> sorted;
  for (std::size_t word = 0; word < used_.size(); ++word) {
    // Each round takes the lowest set bit, then clears it: word 1 holding binary 110 gives 65,
    // then 66.
    for (std::uint64_t bits = used_[word]; bits != 0; bits &= bits - 1) {
      sorted.push_back(static_cast<char32_t>(word * 64 + std::countr_zero(bits)));
    }
  }
  return sorted;
}

// The tally of a range of 4096 code points, made when a character of it is first missed.
struct MissingCharacterTally::Page {
  static constexpr std::size_t kSize = 4096;
  struct Entry {
    // Zero means the character was never missed, and the two fields below then mean nothing.
    std::uint64_t occurrences = 0;
    std::size_t text = 0;
    TextPlace first;
  };
  std::array<Entry, kSize> entries{};
};

MissingCharacterTally::MissingCharacterTally(const std::vector<char32_t>& font_characters)
    : present_(kBitWords), pages_(kCodeSpace / Page::kSize) {
  for (const char32_t c : font_characters) {
    // A font may state an id past the code space, such as a negative one cast to char32_t. It has
    // no bit, and setting one would write outside the vector.
    if (c < kCodeSpace) SetBit(present_, c);
  }
}

// Defined here because unique_ptr needs the complete Page to delete it, and the header only
// declares Page.
MissingCharacterTally::~MissingCharacterTally() = default;

void MissingCharacterTally::Run(std::u32string_view characters, TextPlace place) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    if (HasBit(present_, c)) continue;
    std::unique_ptr<Page>& page = pages_[c / Page::kSize];
    if (!page) page = std::make_unique<Page>();
    Page::Entry& entry = page->entries[c % Page::kSize];
    // True only for the first occurrence, so later ones raise the count and leave the place alone.
    if (entry.occurrences++ == 0) {
      entry.text = text_;
      // The place is that of the run's first character: with the run at column 5, its third
      // character (i = 2) is at column 7. This holds as long as a run stays on one line.
      entry.first = {place.line, place.column + i};
    }
  }
}

std::vector<MissingCharacter> MissingCharacterTally::Missing() const {
  std::vector<MissingCharacter> missing;
  // Pages and their entries are both walked upwards, which gives code order; entry 4 of page 1 is
  // character 4100.
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    if (!pages_[p]) continue;
    for (std::size_t i = 0; i < Page::kSize; ++i) {
      const Page::Entry& entry = pages_[p]->entries[i];
      if (entry.occurrences == 0) continue;
      missing.push_back(
          {static_cast<char32_t>(p * Page::kSize + i), entry.occurrences, entry.text, entry.first});
    }
  }
  return missing;
}

}  // namespace quib
