/*
 * Checks two text helpers against tables of inputs and results: one swaps a path's extension, the
 * other closes a message with a period.
 */
#include "conversion/sibling_path.h"

#include <gtest/gtest.h>

#include "errors/errors.h"

namespace quib {
namespace {

TEST(SiblingPath, ReplacesTheFileNamesLastExtension) {
  // Only a dot in the file name counts, so "/fonts.old/arial" keeps its folder and gains ".xml". A
  // name that is nothing but an extension loses it, where std::filesystem's replace_extension
  // would give ".quib.xml".
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/fonts/arial.quib", "/fonts/arial.xml"},
      {"/fonts/arial.big.quib", "/fonts/arial.big.xml"},
      {"/fonts/arial.", "/fonts/arial.xml"},
      {"/fonts/arial", "/fonts/arial.xml"},
      {"/fonts.old/arial", "/fonts.old/arial.xml"},
      {"fonts.old/arial.quib", "fonts.old/arial.xml"},
      {"arial.DDS", "arial.xml"},
      {"/fonts/.quib", "/fonts/.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(SiblingPath(c.path, ".xml").string(), c.expected) << c.path;
}

TEST(DisplayText, AddsOnePeriodAfterCharactersThatComeAfterIt) {
  // Characters are ordered by their code: '/' (0x2F) comes just after '.' (0x2E) and gets a
  // period, '-' (0x2D) does not.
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
