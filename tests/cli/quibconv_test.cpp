/*
 * Runs quibconv as a child process and checks what a caller can see: the exit status, both output
 * streams and the files left behind. Status 0 means success, 1 a file that could not be converted,
 * and 2 a command line that could not be understood. No state passes between runs except through
 * the temporary folder, which is how the round trip hands unpacked files back to be packed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#ifdef _WIN32
#include "platform/windows/system_call.h"
#endif
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::ExampleFont;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

TEST(Quibconv, UnpacksEachFileInTurn) {
  TempFolder folder;
  WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
  // A default TestFont has no glyphs and no texture payload, yet the listing below still expects a
  // b.dds for it.
  WriteFile(folder / "b.quib", BuildContainer(test::TestFont{}));

  const auto result =
      RunQuibconv({"unpack", (folder / "a.quib").string(), (folder / "b.quib").string()});

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(folder.Listing(), "a.dds a.quib a.xml b.dds b.quib b.xml");
}

TEST(Quibconv, StopsAtTheFirstFailureAndNamesIt) {
  TempFolder folder;
  const std::string good = (folder / "good.quib").string();
  const std::string bad = (folder / "bad.quib").string();
  const std::string later = (folder / "later.quib").string();
  WriteFile(good, BuildContainer(ExampleFont()));
  // The text starts with a DDS file's magic instead of a container's, so reading fails at the very
  // start.
  WriteFile(bad, "DDS not a container");
  WriteFile(later, BuildContainer(ExampleFont()));

  const auto result = RunQuibconv({"unpack", good, bad, later});

  EXPECT_EQ(result.status, 1);
  // The message as the window would show it, with its closing period.
  EXPECT_EQ(result.err, "quibconv: " + bad + ": Error - Invalid QUIB file.\n");
  // The first file's output stays although the run failed, bad.quib leaves no partial output, and
  // later.quib was never reached.
  EXPECT_EQ(folder.Listing(), "bad.quib good.dds good.quib good.xml later.quib");
}

TEST(Quibconv, ReportsAMissingFileWithTheSystemsWords) {
  TempFolder folder;
  const std::string missing = (folder / "missing.quib").string();
  const auto result = RunQuibconv({"unpack", missing});
  EXPECT_EQ(result.status, 1);
#ifdef _WIN32
  // Windows words its errors in the system's language, so the expected text is looked up at run
  // time instead of being spelled out.
  const std::string reason = platform::WindowsError(ERROR_FILE_NOT_FOUND).message();
#else
  const std::string reason = "No such file or directory";
#endif
  EXPECT_EQ(result.err,
            "quibconv: " + missing + ": Cannot open file \"" + missing + "\". " + reason + ".\n");
}

TEST(Quibconv, UsageErrorsExitWithTwo) {
  // In turn: no command, each command without a file, an unknown command, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"unpack"}, {"pack"}, {"frobnicate", "x.quib"}, {"--no-such-option"}};
  for (const auto& arguments : cases) {
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
    // Searching backwards from position 0 can only match at position 0, so this tests that the
    // text starts with the prefix.
    EXPECT_EQ(result.err.rfind("quibconv: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nUsage: quibconv "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(Quibconv, HelpAndVersionSucceed) {
  const auto help = RunQuibconv({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("unpack"), std::string::npos);
  // "pack" is also part of "unpack", so the line break and indent are needed to match the entry of
  // pack itself.
  EXPECT_NE(help.out.find("\n  pack"), std::string::npos);

  const auto version = RunQuibconv({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("quibconv"), std::string::npos);
}

// The example's three files agree: unpacking the container gives the descriptor and the texture,
// and packing those gives the container back, byte for byte.
TEST(Quibconv, ConvertsTheExampleFontBothWays) {
  const std::string examples = QUIB_EXAMPLES_DIR;
  TempFolder folder;
  WriteFile(folder / "tiny.quib", ReadFile(examples + "/tiny.quib"));
  const auto unpacked = RunQuibconv({"unpack", (folder / "tiny.quib").string()});
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(ReadFile(folder / "tiny.xml"), ReadFile(examples + "/tiny.xml"));
  EXPECT_EQ(ReadFile(folder / "tiny.dds"), ReadFile(examples + "/tiny.dds"));

  // Without this removal the copy written above would satisfy the last comparison even if pack
  // wrote nothing.
  std::filesystem::remove(folder / "tiny.quib");
  const auto packed = RunQuibconv({"pack", (folder / "tiny.dds").string()});
  EXPECT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(ReadFile(folder / "tiny.quib"), ReadFile(examples + "/tiny.quib"));
}

// A fault in the descriptor names the descriptor, the line and the value, while the message
// stays the one the window shows.
TEST(Quibconv, PackReportsAFaultyDescriptorValue) {
  const std::string kBoolean = "Could not convert variant of type (OleStr) into type (Boolean)";
  const std::string kNull = "Could not convert variant of type (Null) into type (Integer)";
  const std::string kEntries =
      "<font u1='0' size='1' u3='0' u4='0' u5='0' scaleW='1' scaleH='1' "
      "p='0'>\n<chars>\n<char id='1' x='2' y='3' width='4' height='5' "
      "xoffset='6' yoffset='7' xadvance='8' page='0' chnl='15'/>\n";
  // Positions in brackets count from 1 over entries of every kind: a comment after one char is
  // #comment[2], not #comment[1]. It is read like any entry and fails for want of an id.
  const struct {
    const char* name;
    std::string descriptor;
    std::string where;  // after the descriptor's path
    std::string message;
  } cases[] = {
      {"font value", "<font u1='x'/>", ":1: font u1", kBoolean},
      {"entry value", kEntries + "<char id='2' x='1e'/>\n</chars></font>", ":4: chars/char[2] x",
       kBoolean},
      {"comment entry", kEntries + "<!-- two -->\n</chars>\n</font>", ":4: chars/#comment[2] id",
       kNull},
      {"kerning without a value",
       kEntries + "</chars>\n<kernings>\n<kern first='1' second='2'/>\n</kernings></font>",
       ":6: kernings/kern[1] amount", kNull},
      {"missing dds, which has no line", kEntries + "</chars></font>", ": dds scaleW", kNull},
      {"parse error, its line breaks the platform's", "<font>\n<chars>\n</font>", ":3",
       "Opening and ending tag mismatch: chars line 2 and font\nLine: 3\n</font>."},
      {"no font element", "<fonts/>", "", "Error - Invalid XML file, it has no font element."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string texture = (folder / "font.dds").string();
    // Filler rather than a DDS header; the expected errors all concern the descriptor all the
    // same.
    WriteFile(texture, std::string(128, 'h'));
    WriteFile(folder / "font.xml", c.descriptor);
    const auto result = RunQuibconv({"pack", texture});
    EXPECT_EQ(result.status, 1);
    // The error names font.xml although font.dds was given. For the entry value case, the path is
    // followed by ":4: chars/char[2] x: " and then the message.
    EXPECT_EQ(result.err,
              "quibconv: " + (folder / "font.xml").string() + c.where + ": " + c.message + "\n");
    // A failed pack leaves no font.quib behind.
    EXPECT_EQ(folder.Listing(), "font.dds font.xml");
  }
}

}  // namespace
}  // namespace quib
