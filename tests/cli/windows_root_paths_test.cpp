// On Windows a name may start at the root of the current drive, "\fonts\a.quib" or
// "/fonts/a.quib"; quibconv's own options start with "-", so neither is taken for an option.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_quibconv.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

TEST(WindowsRootPaths, ANameFromTheDrivesRootIsAFile) {
  const test::TempFolder folder;
  test::WriteFile(folder / "a.quib", test::BuildContainer(test::ExampleFont()));
  // The folder's path without its drive, from the root of the drive the program starts on.
  const std::string from_root = platform::PathText((folder / "a.quib").relative_path());
  std::string forward = from_root;
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  const test::ProgramOptions here{.working_directory = platform::PathText(folder.Path())};
  const auto backslashes = test::RunQuibconv({"info", "-q", "\\" + from_root}, here);
  EXPECT_EQ(backslashes.status, 0) << backslashes.err;
  // Wine reads a name that starts with "/" on the Linux file system, so there only that it is
  // taken for a file, not for an option, is checked.
  const auto slashes = test::RunQuibconv({"info", "-q", "/" + forward}, here);
  EXPECT_NE(slashes.status, 2) << slashes.err;
  EXPECT_EQ(slashes.err.find("unknown"), std::string::npos) << slashes.err;
}

}  // namespace
}  // namespace quib
