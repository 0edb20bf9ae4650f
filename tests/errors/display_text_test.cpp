/*
 * Checks by table which last characters make a message gain a closing period, an empty message
 * staying empty.
 */
#include <gtest/gtest.h>

#include "errors/errors.h"

namespace quib {
namespace {

TEST(DisplayText, AddsOnePeriodAfterCharactersThatComeAfterIt) {
  // The last byte of the accented word, 0xA9, must count as 169, above '.' (46); as a signed char
  // it would be negative.
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Error - Invalid QUIB file", "Error - Invalid QUIB file."},
      {"Done.", "Done."},
      {"", ""},
      {"(x)", "(x)"},
      {"wow!", "wow!"},
      {"say \"x\"", "say \"x\""},
      {"trailing ", "trailing "},
      {"dash-", "dash-"},
      {"colon:", "colon:."},
      {"what?", "what?."},
      {"Line: 7", "Line: 7."},
      {"slash/", "slash/."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayText(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace quib
