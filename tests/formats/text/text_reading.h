#pragma once

// Reading a text in a test: every character the reader gives with its place, read whole and
// again a byte at a time.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/text/text_characters.h"
#include "support/failure_message.h"

namespace quib {

// A character as the reader gives it: what, and where.
struct Seen {
  char32_t character;
  std::uint64_t line;
  std::uint64_t column;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "U+" << std::hex << static_cast<std::uint32_t>(seen.character) << std::dec << " at "
             << seen.line << ":" << seen.column;
}

class Collected : public TextCharacterSink {
 public:
  void Run(std::u32string_view characters, TextPlace place) override {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      seen.push_back({characters[i], place.line, place.column + i});
    }
  }
  std::vector<Seen> seen;
};

// Reads text whole, and again a byte at a time, which must give the same characters and places:
// every cut a file read in pieces can meet (inside a mark, a character, a CR LF, an escape).
inline std::vector<Seen> Read(const std::string& text, TextFileKind kind = TextFileKind::kPlain,
                              UnmarkedEncoding unmarked = UnmarkedEncoding::kUtf8) {
  const std::span bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  Collected whole;
  TextCharacterReader whole_reader(kind, whole, unmarked);
  whole_reader.Feed(bytes);
  whole_reader.Finish();
  Collected pieces;
  TextCharacterReader pieces_reader(kind, pieces, unmarked);
  for (std::size_t i = 0; i < bytes.size(); ++i) pieces_reader.Feed(bytes.subspan(i, 1));
  pieces_reader.Finish();
  EXPECT_EQ(whole.seen, pieces.seen) << "read a byte at a time";
  return whole.seen;
}

inline std::string ReadFailure(const std::string& text, TextFileKind kind = TextFileKind::kPlain) {
  const std::string whole = test::FailureMessageOf([&] { Read(text, kind); });
  // Cut anywhere, the same fault is found at the same place.
  Collected pieces;
  TextCharacterReader reader(kind, pieces);
  const std::string cut = test::FailureMessageOf([&] {
    for (const char byte : text) {
      reader.Feed({reinterpret_cast<const unsigned char*>(&byte), 1});
    }
    reader.Finish();
  });
  EXPECT_EQ(whole, cut) << "read a byte at a time";
  return whole;
}

inline std::u32string Characters(const std::vector<Seen>& seen) {
  std::u32string characters;
  for (const Seen& s : seen) characters += s.character;
  return characters;
}

}  // namespace quib
