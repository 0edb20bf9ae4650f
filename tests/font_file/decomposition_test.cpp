// A character's decomposition into a base letter and its marks, held against Unicode's own list
// of decompositions and categories (unicode-data's UnicodeData.txt), not HarfBuzz's tables.

#include "font_file/decomposition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace quib {
namespace {

struct UnicodeEntry {
  std::string category;
  std::u32string decomposition;  // canonical, one step; empty for none or a compatibility one
};

std::map<char32_t, UnicodeEntry> ReadUnicodeData(std::ifstream& data) {
  std::map<char32_t, UnicodeEntry> entries;
  std::string line;
  while (std::getline(data, line)) {
    std::istringstream fields(line);
    std::string field[6];
    for (std::string& f : field) std::getline(fields, f, ';');
    UnicodeEntry& entry = entries[static_cast<char32_t>(std::stoul(field[0], nullptr, 16))];
    entry.category = field[2];
    if (field[5].empty() || field[5][0] == '<') continue;  // none, or <compat> and its like
    std::istringstream codes(field[5]);
    for (std::string code; codes >> code;) {
      entry.decomposition += static_cast<char32_t>(std::stoul(code, nullptr, 16));
    }
  }
  return entries;
}

// The full canonical decomposition: each part decomposed again, to the end.
std::u32string FullDecomposition(const std::map<char32_t, UnicodeEntry>& entries, char32_t c) {
  const auto found = entries.find(c);
  if (found == entries.end() || found->second.decomposition.empty()) return std::u32string(1, c);
  std::u32string full;
  for (const char32_t part : found->second.decomposition) full += FullDecomposition(entries, part);
  return full;
}

TEST(Decomposition, EveryCharacterAsUnicodeDataDecomposesIt) {
  std::ifstream data(QUIB_UNICODE_DATA);
  if (!data) GTEST_SKIP() << QUIB_UNICODE_DATA << " cannot be read here (unicode-data is Linux's)";
  const std::map<char32_t, UnicodeEntry> entries = ReadUnicodeData(data);
  const auto is_mark = [&](char32_t c) {
    const auto found = entries.find(c);
    return found != entries.end() && found->second.category[0] == 'M';
  };
  std::size_t bases_with_marks = 0;
  for (const auto& [character, entry] : entries) {
    const std::u32string full = FullDecomposition(entries, character);
    // A base that is no mark, then marks alone: what composing a letter from the game's takes.
    bool base_and_marks = full.size() >= 2 && !is_mark(full[0]);
    for (std::size_t i = 1; base_and_marks && i < full.size(); ++i)
      base_and_marks = is_mark(full[i]);
    const std::optional<Decomposition> got = DecompositionOf(character);
    SCOPED_TRACE(std::to_string(static_cast<std::uint32_t>(character)));
    if (!base_and_marks) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    ++bases_with_marks;
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->base, full[0]);
    EXPECT_EQ(got->marks, full.substr(1));
  }
  // Latin, Greek, Cyrillic and the rest: about a thousand letters with accents.
  EXPECT_GT(bases_with_marks, 900u);
}

TEST(Decomposition, MarksAboveAreThoseThatTakeASoftDotsPlace) {
  const struct {
    char32_t mark;
    bool above;
  } cases[] = {
      {0x0301, true},  {0x0308, true},  {0x030C, true},
      {0x0302, true},                                     // acute, diaeresis, caron, circumflex
      {0x0327, false}, {0x0328, false}, {0x0323, false},  // cedilla, ogonek, dot below
      {0x0326, false}, {U'a', false},                     // comma below, no mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMarkAbove(c.mark), c.above) << std::hex << static_cast<unsigned>(c.mark);
  }
}

}  // namespace
}  // namespace quib
