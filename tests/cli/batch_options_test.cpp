// quibconv's batch options as command lines and their outcomes: the files written, what stderr
// says, and the exit status.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_cases.h"
#include "cli/run_quibconv.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::CommandCase;
using test::ExampleFont;
using test::ExpectCommandCase;
using test::kSeparator;
using test::kUsage;
using test::Native;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// Good containers a, c and x (and x again in tree), a bad one b, a font to pack in p, a tree of
// fonts with (where links are a user's everyday tool) a link that leads back up, and an empty
// output folder.
void PlaceFixtures(const TempFolder& folder) {
  const std::string container = BuildContainer(ExampleFont());
  for (const char* name : {"a.quib", "c.quib", "x.quib", "tree/x.quib", "tree/deep/Y.QUIB"}) {
    std::filesystem::create_directories((folder / name).parent_path());
    WriteFile(folder / name, container);
  }
  WriteFile(folder / "b.quib", "not a container");
  for (const char* base : {"p", "tree/deep/t"}) {
    WriteFile(folder / (std::string(base) + ".dds"), test::BuildTexture(ExampleFont()));
    WriteFile(folder / (std::string(base) + ".xml"), test::BuildDescriptor(ExampleFont()));
  }
  WriteFile(folder / "tree/deep/notes.txt", "not a font");
#ifndef _WIN32
  std::filesystem::create_directory_symlink("..", folder / "tree/deep/up");
#endif
  std::filesystem::create_directory(folder / "out");
}

TEST(BatchOptions, CommandLinesAndTheirOutcomes) {
  const std::string invalid = "Error - Invalid QUIB file.\n";
  const CommandCase cases[] = {
      // The first failure stops the batch; --keep-going converts the rest and sums up.
      {{"unpack", "D/a.quib", "D/b.quib", "D/c.quib"},
       1,
       "quibconv: D/b.quib: " + invalid,
       "a.dds a.xml"},
      {{"unpack", "--keep-going", "D/a.quib", "D/b.quib", "D/c.quib"},
       1,
       "quibconv: D/b.quib: " + invalid + "2 converted, 1 failed\n",
       "a.dds a.xml c.dds c.xml"},
      {{"unpack", "--keep-going", "D/a.quib", "D/c.quib"},
       0,
       "2 converted, 0 failed\n",
       "a.dds a.xml c.dds c.xml"},
      {{"unpack", "-q", "--keep-going", "D/a.quib", "D/b.quib", "D/c.quib"},
       1,
       "quibconv: D/b.quib: " + invalid,
       "a.dds a.xml c.dds c.xml"},
      // -o: the outputs go to the folder; options may follow the files.
      {{"unpack", "-o", "D/out", "D/a.quib", "D/c.quib"},
       0,
       "",
       "out/a.dds out/a.xml out/c.dds out/c.xml"},
      {{"unpack", "D/a.quib", "--output-dir", "D/out"}, 0, "", "out/a.dds out/a.xml"},
      {{"pack", "-o", "D/out", "D/p.dds"}, 0, "", "out/p.quib"},
      {{"unpack", "D/a.quib", "D/a.quib"}, 0, "", "a.dds a.xml"},
      // -r: every container (any letter case) or texture below; links to folders not followed.
      {{"unpack", "-r", "D/tree"}, 0, "", "tree/deep/Y.dds tree/deep/Y.xml tree/x.dds tree/x.xml"},
      {{"pack", "-r", "D/tree"}, 0, "", "tree/deep/t.quib"},
      {{"unpack", "-r", "--keep-going", "-o", "D/out", "D/tree", "D/a.quib"},
       0,
       "3 converted, 0 failed\n",
       "out/Y.dds out/Y.xml out/a.dds out/a.xml out/x.dds out/x.xml"},
      // Refused before anything is converted.
      {{"unpack", "D/a.quib", "D/tree"},
       2,
       "quibconv: D/tree: is a folder; add -r to take the files below it\n" + std::string(kUsage),
       ""},
      {{"unpack", "-o", "D/missing", "D/a.quib"},
       2,
       "quibconv: -o D/missing: no such folder (it is not created)\n" + std::string(kUsage),
       ""},
      {{"unpack", "-o", "D/c.quib", "D/a.quib"},
       2,
       "quibconv: -o D/c.quib: not a folder\n" + std::string(kUsage),
       ""},
      {{"unpack", "-o", "D/out", "D/x.quib", "D/tree/x.quib"},
       2,
       "quibconv: D/tree/x.quib and D/x.quib would both write D/out/x.xml\n" + std::string(kUsage),
       ""},
      {{"unpack", "--json", "D/a.quib"},
       2,
       "quibconv: --json applies to info and check\n" + std::string(kUsage),
       ""},
      {{"info", "-o", "D/out", "D/a.quib"},
       2,
       "quibconv: -o, --output-dir applies to unpack and pack; info writes nothing\n" +
           std::string(kUsage),
       ""},
      {{"info", "-n", "D/a.quib"},
       2,
       "quibconv: -n, --no-clobber applies to unpack and pack; info writes nothing\n" +
           std::string(kUsage),
       ""},
      {{"info", "--verbose", "D/a.quib"},
       2,
       "quibconv: -v, --verbose applies to unpack and pack; info writes nothing\n" +
           std::string(kUsage),
       ""},
      {{"unpack", "--frobnicate", "D/a.quib"},
       2,
       "quibconv: unknown option --frobnicate (a FILE that begins with '-' goes after --)\n" +
           std::string(kUsage),
       ""},
      // info reads and writes nothing.
      {{"info", "-r", "-q", "D/tree"}, 0, "", ""},
  };
  for (const CommandCase& c : cases) {
    TempFolder folder;
    PlaceFixtures(folder);
    ExpectCommandCase(c, folder);
  }
}

// -n leaves a file alone when any of its outputs exists, and the summary counts it; -v names
// each file written, on stdout.
TEST(BatchOptions, NoClobberSkipsAndVerboseNamesWhatIsWritten) {
  TempFolder folder;
  WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
  WriteFile(folder / "c.quib", BuildContainer(ExampleFont()));
  WriteFile(folder / "c.dds", "old");
  const test::ProgramOptions here{.working_directory = folder.Path().string()};

  const auto unpacked = RunQuibconv({"unpack", "-n", "-v", "a.quib", "c.quib"}, here);
  EXPECT_EQ(unpacked.status, 0);
  EXPECT_EQ(unpacked.out, "a.xml\na.dds\n");
  EXPECT_EQ(unpacked.err, "1 converted, 1 skipped (outputs exist), 0 failed\n");
  EXPECT_EQ(folder.Listing(), "a.dds a.quib a.xml c.dds c.quib");
  EXPECT_EQ(test::ReadFile(folder / "c.dds"), "old");

  const auto packed = RunQuibconv({"pack", "--no-clobber", "--verbose", "a.dds"}, here);
  EXPECT_EQ(packed.status, 0);
  EXPECT_EQ(packed.out, "");
  EXPECT_EQ(packed.err, "0 converted, 1 skipped (outputs exist), 0 failed\n");

  std::filesystem::remove(folder / "a.quib");
  EXPECT_EQ(RunQuibconv({"pack", "-v", "a.dds"}, here).out, "a.quib\n");
}

// A file whose name begins with "-" is reached after "--".
TEST(BatchOptions, DoubleDashEndsTheOptions) {
  TempFolder folder;
  WriteFile(folder / "-v.quib", BuildContainer(ExampleFont()));
  test::ProgramOptions in_folder;
  in_folder.working_directory = folder.Path().string();
  EXPECT_EQ(RunQuibconv({"unpack", "-v.quib"}, in_folder).status, 2);
  const auto result = RunQuibconv({"unpack", "-q", "--", "-v.quib"}, in_folder);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Listing(), "-v.dds -v.quib -v.xml");
}

// Byte order, not the locale's: upper case before lower, a folder's name as a name.
TEST(BatchOptions, RecursiveOrderIsSortedByBytes) {
  TempFolder folder;
  const std::string container = BuildContainer(ExampleFont());
  std::filesystem::create_directory(folder / "m");
  for (const char* name : {"b.quib", "m/a.quib", "C.quib", "a.quib", "\xC3\xA9.quib"}) {
    WriteFile(folder.Path() / platform::PathFromText(name), container);
  }
  const std::string path = platform::PathText(folder.Path());
  const auto result = RunQuibconv({"info", path + kSeparator, "-r"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string order;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') order += line.substr(path.size() + 1) + " ";
  }
  EXPECT_EQ(order, Native("C.quib a.quib b.quib m/a.quib \xC3\xA9.quib "));
}

#ifndef _WIN32
// What clears a progress line of this many columns: the cursor goes back to where it began.
std::string Cleared(std::size_t columns) { return "\r" + std::string(columns, ' ') + "\r"; }
#endif

// "[i/N] FILE" for someone watching a terminal, only for more than one file and never with -q:
// one line, rewritten in place and cleared at the end. On Linux the terminal's bytes show each
// step; a Windows console shows what is left at the end, which is nothing.
TEST(BatchOptions, ProgressGoesToATerminalOnly) {
  TempFolder folder;
  const std::string a = (folder / "a.quib").string(), c = (folder / "c.quib").string();
  WriteFile(a, BuildContainer(ExampleFont()));
  WriteFile(c, BuildContainer(ExampleFont()));
  test::ProgramOptions terminal;
  terminal.stderr_on_terminal = true;

  const auto two = RunQuibconv({"unpack", a, c}, terminal);
  EXPECT_EQ(two.status, 0);
#ifdef _WIN32
  EXPECT_EQ(two.err, "");
#else
  EXPECT_EQ(two.err, "\r[1/2] " + a + "\r[2/2] " + c + Cleared(6 + c.size()));
#endif
  EXPECT_EQ(RunQuibconv({"unpack", a}, terminal).err, "");
  EXPECT_EQ(RunQuibconv({"unpack", "-q", a, c}, terminal).err, "");
  EXPECT_EQ(RunQuibconv({"unpack", a, c}).err, "");  // stderr is a file here
}

// An error clears the progress line before it is printed; with --keep-going the failures come
// again after the summary, so that none is lost above a long batch. A name too long for the line
// is cut at its start, and a shorter line covers what a longer one left. A Windows console
// shows the errors and the summary whole, with nothing of the progress lines left.
TEST(BatchOptions, ProgressKeepsTheErrorsInSight) {
  TempFolder folder;
  const std::string good = BuildContainer(ExampleFont());
  const std::string a = "a.quib", b = "b.quib", c = std::string(100, 'c') + ".quib";
  WriteFile(folder / a, good);
  WriteFile(folder / b, "not a container");
  WriteFile(folder / c, good);
  test::ProgramOptions terminal{.working_directory = folder.Path().string()};
  terminal.stderr_on_terminal = true;

  const auto result = RunQuibconv({"unpack", "--keep-going", c, b, a}, terminal);
  EXPECT_EQ(result.status, 1);
  const std::string failure = "quibconv: b.quib: Error - Invalid QUIB file.\n";
#ifdef _WIN32
  EXPECT_EQ(result.err, failure + "2 converted, 1 failed\n" + failure);
#else
  const std::string cut = "[1/3] ..." + std::string(65, 'c') + ".quib";  // 79 columns
  EXPECT_EQ(result.err, "\r" + cut + "\r[2/3] b.quib" + std::string(cut.size() - 12, ' ') +
                            Cleared(cut.size()) + failure + "\r[3/3] a.quib" + Cleared(12) +
                            "2 converted, 1 failed\n" + failure);
#endif
}

#ifndef _WIN32
// The cases below need a POSIX system: a named pipe, another user.

// A pipe, or a link to one, with a container's name is not a container: -r passes it over, as
// it passes over a device or a socket, rather than wait forever for it to be written.
TEST(BatchOptions, RecursivePassesOverPipes) {
  for (const bool keep_going : {false, true}) {
    SCOPED_TRACE(keep_going ? "--keep-going" : "stop at the first failure");
    TempFolder folder;
    WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
    ASSERT_EQ(::mkfifo((folder / "x.quib").c_str(), 0644), 0);
    std::filesystem::create_symlink("x.quib", folder / "y.quib");
    std::vector<std::string> arguments = {"unpack", "-r", "-q", folder.Path().string()};
    if (keep_going) arguments.push_back("--keep-going");

    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folder.Listing(), "a.dds a.quib a.xml x.quib y.quib");
  }
}

// A folder below that cannot be listed leaves the batch without its full list: nothing is
// converted, rather than a part the user cannot tell from the whole.
TEST(BatchOptions, AFolderThatCannotBeListedStopsTheBatchBeforeItStarts) {
  TempFolder folder;
  WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
  std::filesystem::create_directory(folder / "locked");
  ::chmod(folder.Path().c_str(), 0777);
  ::chmod((folder / "locked").c_str(), 0);
  const auto result = RunQuibconv({"unpack", "-r", "--keep-going", folder.Path().string()},
                                  test::ProgramOptions{.as_ordinary_user = true});
  ASSERT_NE(result.status, 127) << "the user nobody cannot run " << QUIBCONV_PATH;
  const std::string locked = (folder / "locked").string();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: " + locked + ": Cannot read folder \"" + locked +
                            "\". Permission denied.\n");
  EXPECT_EQ(folder.Listing(), "a.quib locked");
}

#endif

TEST(BatchOptions, HelpListsEveryCommandAndOptionWithAnExample) {
  const auto help = RunQuibconv({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* item : {"unpack", "pack", "info", "-o,--output-dir DIR", "-r,--recursive",
                           "--keep-going", "-n,--no-clobber", "-v,--verbose", "-q,--quiet",
                           "--json", "--version", "Examples:", "quibconv unpack -r --keep-going"}) {
    EXPECT_NE(help.out.find(item), std::string::npos) << item;
  }
}

// Each command's help lists exactly the options that command takes (an option's line begins
// with two spaces), says of them nothing about other commands, names its positional as the
// usage line does and gives its own examples only.
TEST(BatchOptions, EachCommandsHelpListsItsOwnOptionsAndExamples) {
  const std::vector<std::string> every_option = {
      "-o,--output-dir", "-r,--recursive", "--keep-going", "-n,--no-clobber", "-v,--verbose",
      "--png",           "-q,--quiet",     "--json",       "--size",          "--texture",
      "--chars",         "--padding",      "--spacing",    "--like",          "--face",
      "--unpacked",      "--text",         "--text-file",  "--scale",         "--boxes",
      "--compare",       "--background",   "--font",       "--chars-from",    "--dry-run",
      "--outline",       "--shadow",       "--bold",       "--match-style",   "--replace",
      "--glyph"};
  const std::vector<std::string> commands = {"unpack",    "pack",  "info",    "texture",
                                             "make-font", "check", "preview", "add-glyphs"};
  const struct {
    const char* command;
    const char* usage;
    std::vector<std::string> options;
  } cases[] = {
      {"unpack",
       "Usage: quibconv unpack [OPTIONS] FILE...\n",
       {"-o,--output-dir DIR", "-r,--recursive", "--keep-going", "-n,--no-clobber", "-v,--verbose",
        "--png", "-q,--quiet"}},
      {"pack",
       "Usage: quibconv pack [OPTIONS] FILE...\n",
       {"-o,--output-dir DIR", "-r,--recursive", "--keep-going", "-n,--no-clobber", "-v,--verbose",
        "--png", "-q,--quiet"}},
      {"info",
       "Usage: quibconv info [OPTIONS] FILE...\n",
       {"-r,--recursive", "--keep-going", "-q,--quiet", "--json"}},
      {"texture",
       "Usage: quibconv texture [OPTIONS] FILE...\n",
       {"-o,--output-dir DIR", "--keep-going", "-n,--no-clobber", "-v,--verbose", "-q,--quiet"}},
      {"make-font",
       "Usage: quibconv make-font [OPTIONS] FONTFILE\n",
       {"-o,--output-dir NAME.quib", "-n,--no-clobber", "-v,--verbose", "-q,--quiet", "--size PX",
        "--texture WxH", "--chars SET", "--chars-from FILE", "--padding N", "--spacing N",
        "--like OLD.quib", "--face N", "--unpacked", "--outline N", "--outline-colour RRGGBB",
        "--shadow DX,DY[,RRGGBB]", "--bold S", "--match-style"}},
      {"check",
       "Usage: quibconv check [OPTIONS] FONT...\n",
       {"-r,--recursive", "-q,--quiet", "--json", "--text FILE", "--chars SET"}},
      {"preview",
       "Usage: quibconv preview [OPTIONS] FONT\n",
       {"-o,--output-dir PICTURE.png", "-n,--no-clobber", "-v,--verbose", "-q,--quiet",
        "--text TEXT", "--text-file FILE", "--scale N", "--boxes", "--compare OTHER",
        "--background RRGGBB"}},
      {"add-glyphs",
       "Usage: quibconv add-glyphs [OPTIONS] GAME\n",
       {"-o,--output-dir OUT", "-n,--no-clobber", "-v,--verbose", "-q,--quiet", "--size PX",
        "--texture WxH", "--chars SET", "--face N", "--font FONTFILE", "--chars-from FILE",
        "--dry-run", "--outline N", "--outline-colour RRGGBB", "--shadow DX,DY[,RRGGBB]",
        "--bold S", "--match-style", "--replace SET",
        "--glyph CHAR=PICTURE.png[,XOFFSET,YOFFSET,XADVANCE]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto help = RunQuibconv({c.command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find(c.usage), std::string::npos) << help.out;
    const auto listed = [&](const std::string& option) {
      return help.out.find("\n  " + option) != std::string::npos;
    };
    for (const std::string& option : c.options) EXPECT_TRUE(listed(option)) << option;
    for (const std::string& option : every_option) {
      const bool own =
          std::any_of(c.options.begin(), c.options.end(),
                      [&](const std::string& mine) { return mine.starts_with(option); });
      if (!own) {
        EXPECT_FALSE(listed(option)) << option;
      }
    }
    // TEXT is CLI11's own name for a value, where the option's should be; but preview's --text
    // takes a TEXT.
    std::string shown = help.out;
    if (const auto text = shown.find("--text TEXT"); text != std::string::npos) {
      shown.erase(text, std::string("--text TEXT").size());
    }
    EXPECT_EQ(shown.find("TEXT"), std::string::npos);
    const std::string examples = help.out.substr(help.out.find("Examples:"));
    for (const std::string& command : commands) {
      const bool shown = examples.find("quibconv " + command + " ") != std::string::npos;
      EXPECT_EQ(shown, command == c.command) << command;
      // Which commands an option is for is said on the main line only.
      EXPECT_EQ(help.out.find(command + ":"), std::string::npos) << command;
    }
  }
}

}  // namespace
}  // namespace quib
