#include "formats/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

// The decoder at the edges of each length's range, where a well-formed sequence ends and an
// overlong form, a surrogate or a code past U+10FFFF begins: the wrong byte is the first one that
// shows it.
TEST(Utf8, EachSequenceIsReadOrItsFirstWrongByteFound) {
  const struct {
    std::string text;
    std::size_t length;
    char32_t code;
    std::size_t wrong;
  } cases[] = {
      {"", 0, 0, 0},
      {"A", 1, U'A', 0},
      {"\x7F", 1, 0x7F, 0},
      {"\x80", 0, 0, 0},      // a continuation byte alone
      {"\xC1\xBF", 0, 0, 0},  // overlong U+7F
      {"\xC2\x80", 2, 0x80, 0},
      {"\xDF\xBF", 2, 0x7FF, 0},
      {"\xC2\x41", 0, 0, 1},
      {"\xE0\x9F\xBF", 0, 0, 1},  // overlong U+7FF
      {"\xE0\xA0\x80", 3, 0x800, 0},
      {"\xED\x9F\xBF", 3, 0xD7FF, 0},
      {"\xED\xA0\x80", 0, 0, 1},  // the first surrogate
      {"\xEF\xBF\xBF", 3, 0xFFFF, 0},
      {"\xE2\x82\x41", 0, 0, 2},
      {"\xE2\x82", 0, 0, 2},          // cut short: the wrong place is the text's end
      {"\xF0\x8F\xBF\xBF", 0, 0, 1},  // overlong U+FFFF
      {"\xF0\x90\x80\x80", 4, 0x10000, 0},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 0},
      {"\xF4\x90\x80\x80", 0, 0, 1},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, 0},
      {"\xF0\x9F\x98\x80z", 4, 0x1F600, 0},  // only the first sequence is read
  };
  for (const auto& c : cases) {
    const Utf8Sequence sequence = ReadUtf8Sequence(c.text);
    EXPECT_EQ(sequence.length, c.length) << testing::PrintToString(c.text);
    EXPECT_EQ(sequence.code, c.code) << testing::PrintToString(c.text);
    EXPECT_EQ(sequence.wrong, c.wrong) << testing::PrintToString(c.text);
  }
}

TEST(Utf8, CodePointsStandInForEveryWrongByte) {
  EXPECT_EQ(Utf8CodePoints("a\xC5\x99\xFF\xE2\x82"), U"a\u0159\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace quib
