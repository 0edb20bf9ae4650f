/*
 * Checks DrawsNothingByNature twice over. A short table pins chosen characters and works anywhere,
 * while a sweep compares the answer for each code point up to 0x10FFFF with a set built from the
 * Unicode data file, and is skipped where that file cannot be opened.
 */
#include "formats/text/characters_without_ink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace quib {
namespace {

TEST(CharactersWithoutInk, SpacesSeparatorsFormatCharactersAndControls) {
  // Many rows pair a range's last character with the one after it, such as 0x200F and 0x2010;
  // values past 0x10FFFF must give false.
  const struct {
    char32_t character;
    bool draws_nothing;
  } cases[] = {
      {U' ', true},        {0xA0, true},     {0x2000, true},  {0x200A, true},    {0x200B, true},
      {0x200F, true},      {0x3000, true},   {0x1680, true},  {0x202F, true},    {0x2028, true},
      {0x2029, true},      {0xAD, true},     {0xFEFF, true},  {0x0, true},       {0x9, true},
      {0x1F, true},        {0x7F, true},     {0x85, true},    {0x9F, true},      {0xE0001, true},
      {0xE007F, true},     {U'A', false},    {0x21, false},   {0x7E, false},     {0xA1, false},
      {0x2010, false},     {0x3001, false},  {0x0301, false},  // a combining mark draws
      {0xE0080, false},    {0xE0100, false}, {0xD800, false}, {0x10FFFF, false}, {0x110000, false},
      {0xFFFFFFFF, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawsNothingByNature(c.character), c.draws_nothing)
        << std::hex << static_cast<unsigned>(c.character);
  }
}

TEST(CharactersWithoutInk, EveryCharacterAsUnicodeDataListsItsCategory) {
  // Unicode's own list of every character's category, another file than the one built in.
  std::ifstream data(QUIB_UNICODE_DATA);
  if (!data) GTEST_SKIP() << QUIB_UNICODE_DATA << " cannot be read here (unicode-data is Linux's)";
  std::set<char32_t> expected;
  std::string line;
  while (std::getline(data, line)) {
    // Fields are split at semicolons, so "0020;SPACE;Zs;..." gives category Zs and, read as hex,
    // 0x20.
    std::istringstream fields(line);
    std::string code, name, category;
    std::getline(fields, code, ';');
    std::getline(fields, name, ';');
    std::getline(fields, category, ';');
    // Ranges (<..., First>, <..., Last>) are of letters, surrogates and private use alone.
    if (category == "Zs" || category == "Zl" || category == "Zp" || category == "Cf" ||
        category == "Cc") {
      // A range row names just its end points, so inserting its code alone would lose the
      // characters between.
      ASSERT_EQ(name.find(", First>"), std::string::npos) << line;
      expected.insert(static_cast<char32_t>(std::stoul(code, nullptr, 16)));
    }
  }
  ASSERT_FALSE(expected.empty());
  // Code points the file doesn't list must give false too; the first mismatch ends the sweep.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(DrawsNothingByNature(c), expected.count(c) == 1) << std::hex << unsigned{c};
  }
}

}  // namespace
}  // namespace quib
