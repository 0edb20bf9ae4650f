// Names on the console read one way only: a name's own backslash is written "\\", so it cannot
// be taken for an escape of a control character, while a Windows path keeps its separators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_quibconv.h"

namespace quib {
namespace {

// Each name is a file that does not exist: its error names it twice, as the subject and in the
// message, both escaped alike.
TEST(ConsoleNames, BackslashesAreEscapedWhereTheyArePartOfAName) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
#ifdef _WIN32
      // The separator of a Windows path, which no name can hold.
      {"sub\\gone.quib", "sub\\gone.quib"},
      {"C:\\fonts\\gone.quib", "C:\\fonts\\gone.quib"},
#else
      // A backslash then "n", against a line break; a backslash with digits, against a byte.
      {"x\\nline.quib", "x\\\\nline.quib"}, {"x\nline.quib", "x\\nline.quib"},
      {"esc\\033.quib", "esc\\\\033.quib"}, {"esc\033.quib", "esc\\033.quib"},
      {"two\\\\.quib", "two\\\\\\\\.quib"}, {"sub\\gone.quib", "sub\\\\gone.quib"},
#endif
  };
  std::vector<std::string> arguments{"info", "--keep-going", "-q"};
  for (const auto& c : cases) arguments.push_back(c.name);
  const auto result = test::RunQuibconv(arguments);
  EXPECT_EQ(result.status, 1);
  std::size_t at = 0;
  for (const auto& c : cases) {
    const std::string line = "quibconv: " + c.shown + ": Cannot open file \"" + c.shown + "\". ";
    const std::size_t found = result.err.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\nin\n" << result.err;
    if (found != std::string::npos) at = found + line.size();
  }
}

}  // namespace
}  // namespace quib
