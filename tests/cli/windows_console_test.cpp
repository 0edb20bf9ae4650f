// quibconv on a Windows console: names and messages reach the screen as the characters they are,
// whatever the console's code page, because the program writes UTF-16 to a console.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_quibconv.h"
#include "platform/path_text.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

TEST(WindowsConsole, ShowsNamesOutsideItsCodePage) {
  const test::TempFolder folder;
  const std::string name = "шрифт ž Ω.quib";  // in no ANSI code page whole
  test::WriteFile(folder.Path() / platform::PathFromText(name), "not a container");

  for (const unsigned code_page : {437u, 1252u, 65001u}) {
    SCOPED_TRACE(code_page);
    const auto result =
        test::RunQuibconv({"unpack", name}, {.working_directory = platform::PathText(folder.Path()),
                                             .stderr_on_terminal = true,
                                             .console_code_page = code_page});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quibconv: " + name + ": Error - Invalid QUIB file.\n");
  }
}

}  // namespace
}  // namespace quib
