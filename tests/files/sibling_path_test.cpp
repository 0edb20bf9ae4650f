/*
 * Runs a table of paths through SiblingPath with ".xml" and compares each result as text.
 */
#include "files/sibling_path.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(SiblingPath, ReplacesTheFileNamesLastExtension) {
  // A dot in a folder's name doesn't count, and "/fonts/.quib" gives "/fonts/.xml", where
  // std::filesystem's replace_extension would give "/fonts/.quib.xml".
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

}  // namespace
}  // namespace quib
