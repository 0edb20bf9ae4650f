// The characters make-font and check are asked for: codes (decimal and hex), ranges and
// Windows-1250.

#include "formats/text/character_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_message.h"

namespace quib {
namespace {

TEST(CharacterSet, ReadsCodesAndRangesSortedEachOnce) {
  const struct {
    const char* text;
    std::vector<char32_t> characters;
  } cases[] = {
      {"65", {65}},
      {"65-67", {65, 66, 67}},
      {"90,65-66,66", {65, 66, 90}},
      {"1114111", {0x10FFFF}},
      {"0-2,1-3", {0, 1, 2, 3}},
      // In hex, as a Unicode chart writes codes, in either letter case.
      {"U+0159", {0x159}},
      {"u+01a0", {0x1A0}},
      {"0x159", {0x159}},
      {"0X1A0", {0x1A0}},
      {"U+4E00-U+4E02", {0x4E00, 0x4E01, 0x4E02}},
      {"0x4e00-0x4E01,65", {65, 0x4E00, 0x4E01}},
      {"U+0041-67", {65, 66, 67}},
      {"U+10FFFF", {0x10FFFF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCharacterSet(c.text), c.characters) << c.text;
  }
}

TEST(CharacterSet, Cp1250IsEveryPrintableCharacterOfWindows1250) {
  const std::vector<char32_t> set = ParseCharacterSet("cp1250");
  // 95 printable ASCII characters, and the 123 of 0x80 to 0xFF that the code page defines
  // (0x81, 0x83, 0x88, 0x90 and 0x98 are undefined).
  EXPECT_EQ(set.size(), 95u + 123u);
  EXPECT_EQ(set.front(), U' ');
  EXPECT_EQ(set.back(), U'\u2122');  // the trade mark sign, 0x99
  for (const char32_t letter :
       {U'~', U'\u20AC', U'\u00A0', U'\u0160', U'\u010D', U'\u0159', U'\u02D9'}) {
    EXPECT_TRUE(std::binary_search(set.begin(), set.end(), letter)) << std::uint32_t(letter);
  }
  for (const char32_t absent : {U'\x7F', U'\x1F', U'\u00C3', U'\u0080'}) {
    EXPECT_FALSE(std::binary_search(set.begin(), set.end(), absent)) << std::uint32_t(absent);
  }
}

TEST(CharacterSet, RefusesWhatItCannotRead) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "\"\" is not a character code"},
      {"65,", "\"\" is not a character code"},
      {"A", "\"A\" is not a character code"},
      {"cp1252", "\"cp1252\" is not a character code"},
      {"-5", "\"\" is not a character code"},
      {"66-65", "the range 66-65 runs backwards"},
      {"1114112", "1114112 is beyond the last character code, 1114111"},
      {"99999999999999999999", "\"99999999999999999999\" is not a character code"},
      {"0-65536", "more than 65536 characters"},
      {"0-40000,50000-80000", "more than 65536 characters"},
      {"U+", "\"U+\" is not a character code"},
      {"0x", "\"0x\" is not a character code"},
      {"U+G1", "\"U+G1\" is not a character code"},
      {"U+-41", "\"U+\" is not a character code"},  // a dash makes a range
      {"0x+41", "\"0x+41\" is not a character code"},
      {"U+0x41", "\"U+0x41\" is not a character code"},
      {"x41", "\"x41\" is not a character code"},
      {"U+110000", "U+110000 is beyond the last character code, 1114111"},
      {"0x4E00-0x4DFF", "the range 0x4E00-0x4DFF runs backwards"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::FailureMessageOf([&] { ParseCharacterSet(c.text); }),
              std::string("Error - Invalid character set \"") + c.text + "\", " + c.message);
  }
}

}  // namespace
}  // namespace quib
