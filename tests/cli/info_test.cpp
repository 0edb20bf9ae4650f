// quibconv info: a container's values for people and, with --json, for scripts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "containers/container_info.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::Le32;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// TextureChunk at 116, the payload at 140, the end marker at 156.
std::string Canonical() { return BuildContainer(test::ExampleFontWithTexture()); }

// Wrong pcnt tag and ddsChunkOffset, a different end marker and two bytes after it.
std::string Irregular() {
  return Canonical().replace(36, 4, "XXXX").replace(44, 4, Le32(0)).replace(156, 4, "DNEQ") + "!!";
}

TEST(Info, ShowsOneValuePerLine) {
  TempFolder folder;
  const std::string file = (folder / "font.quib").string();
  WriteFile(file, Canonical());
  const auto result = RunQuibconv({"info", file});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, file +
                            "\n"
                            "  font u1                 0\n"
                            "  font size               32\n"
                            "  font u3                 0\n"
                            "  font u4                 0\n"
                            "  font u5                 0\n"
                            "  font scaleW             256\n"
                            "  font scaleH             256\n"
                            "  font p                  1\n"
                            "  font pcnt               \"tncp\"\n"
                            "  font ddsChunkOffset     116\n"
                            "  charCount               1\n"
                            "  kerningCount            1\n"
                            "  texture offset          116\n"
                            "  texture scaleW          4\n"
                            "  texture scaleH          4\n"
                            "  texture u1              0\n"
                            "  texture size            0\n"
                            "  texture ddsDataLength   16\n"
                            "  payloadOffset           140\n"
                            "  fileLength              160\n"
                            "  irregularities          none\n");
  EXPECT_EQ(folder.Listing(), "font.quib");
}

TEST(Info, FlagsEachIrregularity) {
  TempFolder folder;
  const std::string file = (folder / "font.quib").string();
  WriteFile(file, Irregular());
  const auto result = RunQuibconv({"info", file});
  EXPECT_EQ(result.status, 0);
  for (const char* line : {
           "  font pcnt               \"XXXX\"\n",
           "  irregularity            the pcnt tag is \"XXXX\", packing writes \"tncp\"\n",
           "  irregularity            ddsChunkOffset is 0, the texture chunk is at 116\n",
           "  irregularity            the end marker is \"DNEQ\", not \"dneq\"\n",
           "  irregularity            2 bytes follow the place of the end marker\n",
       }) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
  }
  EXPECT_EQ(result.out.find("irregularities"), std::string::npos);
}

// One document for the whole batch; a damaged container is an error entry, printed on stderr too.
TEST(Info, JsonParsesBackToTheSameValues) {
  TempFolder folder;
  const std::string canonical = (folder / "a.quib").string();
  const std::string irregular = (folder / "b.quib").string();
  const std::string damaged = (folder / "c.quib").string();
  WriteFile(canonical, Canonical());
  WriteFile(irregular, Irregular());
  WriteFile(damaged, Canonical().substr(0, 150));
  const auto result =
      RunQuibconv({"info", "--json", "--keep-going", canonical, damaged, irregular});
  EXPECT_EQ(result.status, 1);
  const std::string short_read = "Stream read error (" + damaged + ": Unexpected end of file)";
  EXPECT_EQ(result.err, "quibconv: " + damaged + ": " + short_read + "\n2 read, 1 failed\n");

  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0]["file"], canonical);
  EXPECT_EQ(json[0]["font"]["size"], 32);
  EXPECT_EQ(json[0]["font"]["pcnt"], 0x70636E74);
  EXPECT_EQ(json[0]["font"]["ddsChunkOffset"], 116);
  EXPECT_EQ(json[0]["charCount"], 1);
  EXPECT_EQ(json[0]["kerningCount"], 1);
  EXPECT_EQ(json[0]["texture"]["offset"], 116);
  EXPECT_EQ(json[0]["texture"]["scaleW"], 4);
  EXPECT_EQ(json[0]["texture"]["ddsDataLength"], 16);
  EXPECT_EQ(json[0]["payloadOffset"], 140);
  EXPECT_EQ(json[0]["fileLength"], 160);
  EXPECT_EQ(json[0]["irregularities"], nlohmann::json::array());

  EXPECT_EQ(json[1], (nlohmann::json{{"file", damaged}, {"error", short_read}}));

  EXPECT_EQ(json[2]["font"]["ddsChunkOffset"], 0);
  std::vector<std::string> kinds;
  for (const auto& irregularity : json[2]["irregularities"]) kinds.push_back(irregularity["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"pcnt-tag", "dds-chunk-offset", "no-end-marker",
                                             "trailing-bytes"}));
}

// Without --keep-going info stops where the other commands stop, and the document is still whole.
TEST(Info, StopsAtTheFirstFailureLikeTheOtherCommands) {
  TempFolder folder;
  const std::string bad = (folder / "bad.quib").string();
  const std::string good = (folder / "good.quib").string();
  WriteFile(bad, "DDS ");
  WriteFile(good, Canonical());
  const auto result = RunQuibconv({"info", "--json", bad, good});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: " + bad + ": Error - Invalid QUIB file.\n");
  EXPECT_EQ(nlohmann::json::parse(result.out),
            nlohmann::json::parse("[{\"file\": " + nlohmann::json(bad).dump() +
                                  ", \"error\": \"Error - Invalid QUIB file.\"}]"));
}

// "info -" reads the container from a pipe and finds what it finds in the file, damage included.
TEST(Info, ReadsStandardInputAsItReadsAFile) {
  const std::string canonical = Canonical();
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"whole", canonical},
      {"irregular, with bytes after the end", Irregular()},
      {"cut in the glyph table", canonical.substr(0, 60)},
      {"cut in the payload", canonical.substr(0, 150)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "-", c.bytes);
    const test::ProgramOptions here{.working_directory = folder.Path().string()};
    const auto from_file = RunQuibconv({"info", "--json", "./-"}, here);
    const auto from_pipe = RunQuibconv({"info", "--json", "-"}, {.standard_input = c.bytes});
    EXPECT_EQ(from_pipe.status, from_file.status);
    const auto without_dot_slash = [](std::string text) {
      for (std::size_t at; (at = text.find("./-")) != std::string::npos;) text.erase(at, 2);
      return text;
    };
    EXPECT_EQ(from_pipe.out, without_dot_slash(from_file.out));
    EXPECT_EQ(from_pipe.err, without_dot_slash(from_file.err));
  }
}

// File names may hold any bytes but "/" and NUL; the document must stay valid JSON.
// A name no Windows file can have (quotes, line breaks, bytes that are not UTF-8), and a
// full device, are Linux's.
#ifndef _WIN32
TEST(Info, JsonStaysValidForAnyFileName) {
  TempFolder folder;
  const std::string name = "q\"uote\\back\nline\ttab \xFF\xC3(\xE2\x82\xAC.quib";
  WriteFile(folder / name, Canonical());
  const auto result = RunQuibconv({"info", "--json", (folder / name).string()});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);  // throws on invalid UTF-8
  EXPECT_EQ(json[0]["file"],
            (folder / "").string() +
                "q\"uote\\back\nline\ttab \xEF\xBF\xBD\xEF\xBF\xBD(\xE2\x82\xAC.quib");
}

// "file_bytes" keeps a name that is not UTF-8 recoverable, and comes only with one.
TEST(Info, JsonGivesTheBytesOfANameThatIsNotUtf8) {
  TempFolder folder;
  const std::string name = "q\"uote\\back\nline\ttab \xFF\xC3(\xE2\x82\xAC.quib";
  WriteFile(folder / name, Canonical());
  WriteFile(folder / "\xE2\x82\xAC.quib", Canonical());
  const auto result =
      RunQuibconv({"info", "--json", "--keep-going", name, "\xE2\x82\xAC.quib", "missing\xFF.quib"},
                  {.working_directory = folder.Path().string()});
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0]["file_bytes"], "cSJ1b3RlXGJhY2sKbGluZQl0YWIg/8Mo4oKsLnF1aWI=");
  EXPECT_FALSE(json[1].contains("file_bytes"));
  EXPECT_EQ(json[2]["file_bytes"], "bWlzc2luZ/8ucXVpYg==");
}

// A name cannot forge a line or send the terminal a command: control characters and bytes that
// are not UTF-8 are escaped as `ls -b` does, and so is a backslash, in the values and in the
// errors.
TEST(Info, NamesAreEscapedOnTheConsole) {
  TempFolder folder;
  const std::string name = "a\nquibconv: b\x1B[2J\xC2\x9B\xFF\\.quib";
  WriteFile(folder / name, Canonical());
  const auto result = RunQuibconv({"info", "--keep-going", name, "gone\r.quib"},
                                  {.working_directory = folder.Path().string()});
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
            "a\\nquibconv: b\\033[2J\\302\\233\\377\\\\.quib");
  EXPECT_EQ(result.err,
            "quibconv: gone\\r.quib: Cannot open file \"gone\\r.quib\". No such file or "
            "directory.\n1 read, 1 failed\n");
}

// Standard input is counted only up to a bound past the end marker's place, so that an endless
// stream ends: up to it exactly, beyond it as "more than" the bound, with a flag in JSON.
TEST(Info, CountsTheBytesAfterAStreamUpToABound) {
  const std::uint64_t bound = kMostTrailingBytesCounted;
  const std::uint64_t end = Canonical().size();
  for (const bool beyond : {false, true}) {
    SCOPED_TRACE(beyond ? "beyond the bound" : "at the bound");
    TempFolder folder;
    WriteFile(folder / "a.quib", Canonical());
    const std::string after = std::to_string(bound + (beyond ? 1 : 0));
    const test::ProgramOptions here{.working_directory = folder.Path().string()};
    const auto text =
        test::RunProgram({"/bin/sh", "-c", "(cat a.quib; head -c $1 /dev/zero) | \"$0\" info -",
                          QUIBCONV_PATH, after},
                         here);
    const auto json = test::RunProgram(
        {"/bin/sh", "-c", "(cat a.quib; head -c $1 /dev/zero) | \"$0\" info --json -",
         QUIBCONV_PATH, after},
        here);
    EXPECT_EQ(text.status, 0) << text.err;
    const std::string counted = beyond ? "more than " + std::to_string(bound) : after;
    for (const std::string& line : {
             "  fileLength              " + std::string(beyond ? "more than " : "") +
                 std::to_string(end + bound) + "\n",
             "  irregularity            " + counted + " bytes follow the place of the end marker\n",
         }) {
      EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    }
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document[0]["fileLength"], end + bound);
    EXPECT_EQ(document[0].contains("fileLengthCapped"), beyond);
    if (beyond) {
      EXPECT_EQ(document[0]["fileLengthCapped"], true);
    }
  }
}

// (cat a.quib; cat /dev/zero) | quibconv info - comes to an end.
TEST(Info, EndsOnAnEndlessStream) {
  TempFolder folder;
  WriteFile(folder / "a.quib", Canonical());
  const auto result =
      test::RunProgram({"/bin/sh", "-c", "cat a.quib /dev/zero | \"$0\" info -", QUIBCONV_PATH},
                       {.working_directory = folder.Path().string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("  irregularity            more than " +
                            std::to_string(kMostTrailingBytesCounted) + " bytes follow"),
            std::string::npos)
      << result.out;
}

TEST(Info, ValuesThatCannotBeWrittenAreAFailure) {
  TempFolder folder;
  const std::string file = (folder / "font.quib").string();
  WriteFile(file, Canonical());
  const auto result = test::RunProgram(
      {"/bin/sh", "-c", "exec \"$0\" info \"$1\" >/dev/full", QUIBCONV_PATH, file});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: standard output: Stream write error.\n");
}
#endif

TEST(Info, NoFilesGiveAnEmptyDocument) {
  TempFolder folder;
  const auto result = RunQuibconv({"info", "--json", "-r", folder.Path().string()});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::array());
}

}  // namespace
}  // namespace quib
