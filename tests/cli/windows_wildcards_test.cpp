// On Windows the shell hands "*.quib" to quibconv as it stands; quibconv finds the files itself.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_quibconv.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

TEST(WindowsWildcards, ANameWithWildcardsStandsForTheFilesItMatches) {
  const test::TempFolder folder;
  const std::string container = test::BuildContainer(test::ExampleFont());
  std::filesystem::create_directory(folder / "sub");
  for (const char* name : {"b.quib", "a.QUIB", "notes.txt", "sub/c.quib"}) {
    test::WriteFile(folder / name, container);
  }
  const test::ProgramOptions here{.working_directory = platform::PathText(folder.Path())};

  const auto unpacked = test::RunQuibconv({"unpack", "-v", "*.quib", "sub\\?.quib"}, here);
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(unpacked.out, "a.xml\na.dds\nb.xml\nb.dds\nsub\\c.xml\nsub\\c.dds\n");

  // Matching nothing, the name stays as typed, and names no file.
  const auto unmatched = test::RunQuibconv({"info", "x*.quib"}, here);
  EXPECT_EQ(unmatched.status, 1);
  EXPECT_EQ(unmatched.err.rfind("quibconv: x*.quib: Cannot open file \"x*.quib\". ", 0), 0u)
      << unmatched.err;
}

}  // namespace
}  // namespace quib
