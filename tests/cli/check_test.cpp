// quibconv check as a translator runs it, alone or in a project's CI: the characters texts need
// that a font lacks, with their places; the font's own faults; the exit status; the JSON.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// DXT5 blocks of 4 x 4 pixels: every pixel opaque (alpha 255 from the first alpha endpoint), or
// none.
const std::string kOpaqueBlock = std::string("\xFF\xFF", 2) + std::string(14, '\0');
const std::string kClearBlock(16, '\0');

// A, B side by side on an 8 x 4 texture, both inked; no space, no kerning.
test::TestFont CleanFont() {
  test::TestFont font;
  font.glyphs = {{65, 0, 0, 4, 4, 0, 0, 4, 0, 15}, {66, 4, 0, 4, 4, 0, 0, 4, 0, 15}};
  font.ddsScaleW = 8;
  font.ddsScaleH = 4;
  font.payload = kOpaqueBlock + kOpaqueBlock;
  return font;
}

// One of each fault on a 16 x 4 texture whose third block is clear: A and B overlap, C lies on
// the clear block, D reaches past the right edge, A is listed again, a pair names Z.
test::TestFont FaultyFont() {
  test::TestFont font;
  font.glyphs = {{65, 0, 0, 4, 4, 0, 0, 4, 0, 15},
                 {66, 2, 0, 4, 4, 0, 0, 4, 0, 15},
                 {67, 8, 0, 4, 4, 0, 0, 4, 0, 15},
                 {68, 14, 0, 4, 4, 0, 0, 4, 0, 15},
                 {65, 12, 0, 2, 4, 0, 0, 4, 0, 15}};
  font.kernings = {{65, 90, -1}};
  font.ddsScaleW = 16;
  font.ddsScaleH = 4;
  font.payload = kOpaqueBlock + kOpaqueBlock + kClearBlock + kOpaqueBlock;
  return font;
}

std::string WriteContainer(const TempFolder& folder, const std::string& name,
                           const test::TestFont& font) {
  const std::string file = (folder / name).string();
  WriteFile(file, test::BuildContainer(font));
  return file;
}

TEST(Check, FindsEachMissingCharacterWithItsFirstPlace) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  const std::string cs = (folder / "cs.txt").string();
  const std::string other = (folder / "other.txt").string();
  // A tab and line breaks are not drawn; the space is, and the font lacks it.
  WriteFile(cs, "AB ř\r\nB\tžř\n");
  WriteFile(other, "\xEF\xBB\xBFZí");  // with a byte-order mark, which is no character
  const auto result = RunQuibconv({"check", font, "--text", cs, other});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, font +
                            "\n"
                            "  Basic Latin\n"
                            "    U+0020: 1 time, first at " +
                            cs +
                            ":1:3\n"
                            "    U+005A Z: 1 time, first at " +
                            other +
                            ":1:1\n"
                            "  Latin-1 Supplement\n"
                            "    U+00ED í: 1 time, first at " +
                            other +
                            ":1:2\n"
                            "  Latin Extended-A\n"
                            "    U+0159 ř: 2 times, first at " +
                            cs +
                            ":1:4\n"
                            "    U+017E ž: 1 time, first at " +
                            cs +
                            ":2:3\n"
                            "  5 characters missing (6 occurrences), 2 texts read\n"
                            "  no faults\n");
}

TEST(Check, ACatalogueCountsItsTranslationsAloneAsJson) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  const std::string po = (folder / "cs.po").string();
  // ř and ž in the English msgid hide nothing; ř of the msgstr is found at its own place.
  WriteFile(po, "msgid \"řž\"\nmsgstr \"Bř\\tA\"\n");
  const auto result = RunQuibconv({"check", "--json", font, "--text", po});
  EXPECT_EQ(result.status, 1);
  const nlohmann::json expected = {{"texts", {{{"file", po}}}},
                                   {"fonts",
                                    {{{"file", font},
                                      {"missing",
                                       {{{"code", 0x159},
                                         {"character", "U+0159 ř"},
                                         {"block", "Latin Extended-A"},
                                         {"occurrences", 1},
                                         {"first", {{"file", po}, {"line", 2}, {"column", 10}}}}}},
                                      {"missingCharacters", 1},
                                      {"missingOccurrences", 1},
                                      {"faults", nlohmann::json::array()}}}}};
  EXPECT_EQ(nlohmann::json::parse(result.out), expected) << result.out;
}

TEST(Check, ReportsEachFaultOfTheFontUnderItsName) {
  TempFolder folder;
  const std::string quib = WriteContainer(folder, "faulty.quib", FaultyFont());
  // The same font unpacked, its texture missing.
  const std::string xml = (folder / "faulty.xml").string();
  WriteFile(xml, test::BuildDescriptor(FaultyFont()));
  const auto result = RunQuibconv({"check", quib, xml});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  const std::string faults =
      "  outside-texture: U+0044 D: its rectangle 4 x 4 at 14, 0 reaches past the texture of "
      "16 x 4\n"
      "  overlap: U+0041 A (4 x 4 at 0, 0) and U+0042 B (4 x 4 at 2, 0) overlap\n"
      "  character-twice: U+0041 A is listed again as glyph 5 of 5; the game takes glyph 1\n"
      "  kerning-without-glyph: the kerning pair U+0041 A, U+005A Z (amount -1) names U+005A Z, "
      "which the font lacks\n";
  const std::string expected_start =
      quib + "\n" + faults +
      "  invisible-glyph: U+0043 C: its rectangle 4 x 4 at 8, 0 holds no visible pixel\n"
      "  5 faults\n\n" +
      xml + "\n" + faults +
      "  unreadable-texture: the texture cannot be read, so no glyph's pixels were looked at: ";
  EXPECT_EQ(result.out.substr(0, expected_start.size()), expected_start) << result.out;
  const std::string dds = (folder / "faulty.dds").string();
  EXPECT_NE(result.out.find("Cannot open file \"" + dds + "\"", expected_start.size()),
            std::string::npos);
  EXPECT_TRUE(result.out.ends_with(".\n  5 faults\n")) << result.out;
}

// DXT5 blocks whose first colour is one channel alone (RGB 5:6:5, every pixel index 0), all
// transparent: ink in that channel only, as fonts that pack glyphs in channels store them.
std::string ClearBlockColoured(std::uint16_t rgb565) {
  return std::string(8, '\0') + static_cast<char>(rgb565 & 0xFF) + static_cast<char>(rgb565 >> 8) +
         std::string(6, '\0');
}

TEST(Check, GlyphsAreLookedAtInTheirChannelsAndSpacesMayBeBlank) {
  // A 20 x 4 texture: ink in blue, in red, opaque black, ink in green, then clear. On the blue
  // block three glyphs in blue, red and alpha; on the red one a glyph in red and one in all; on
  // the black one green and alpha; on the green one green; on the clear one three spaces.
  test::TestFont font;
  font.glyphs = {{'A', 0, 0, 4, 4, 0, 0, 4, 0, 1},     {'B', 0, 0, 4, 4, 0, 0, 4, 0, 4},
                 {'C', 0, 0, 4, 4, 0, 0, 4, 0, 8},     {'D', 4, 0, 4, 4, 0, 0, 4, 0, 4},
                 {'E', 4, 0, 4, 4, 0, 0, 4, 0, 15},    {'F', 8, 0, 4, 4, 0, 0, 4, 0, 2},
                 {'G', 8, 0, 4, 4, 0, 0, 4, 0, 8},     {'H', 12, 0, 4, 4, 0, 0, 4, 0, 2},
                 {0x20, 16, 0, 4, 4, 0, 0, 4, 0, 15},  {0xA0, 16, 0, 4, 4, 0, 0, 4, 0, 15},
                 {0x3000, 16, 0, 4, 4, 0, 0, 4, 0, 15}};
  font.ddsScaleW = 20;
  font.ddsScaleH = 4;
  font.payload = ClearBlockColoured(0x001F) + ClearBlockColoured(0xF800) + kOpaqueBlock +
                 ClearBlockColoured(0x07E0) + kClearBlock;
  TempFolder folder;
  const std::string packed = WriteContainer(folder, "packed.quib", font);
  const auto result = RunQuibconv({"check", packed});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            packed +
                "\n"
                "  overlap: U+0044 D (4 x 4 at 4, 0) and U+0045 E (4 x 4 at 4, 0) overlap\n"
                "  invisible-glyph: U+0042 B: its rectangle 4 x 4 at 0, 0 holds no visible pixel "
                "in its red channel\n"
                "  invisible-glyph: U+0043 C: its rectangle 4 x 4 at 0, 0 holds no visible pixel\n"
                "  invisible-glyph: U+0045 E: its rectangle 4 x 4 at 4, 0 holds no visible pixel\n"
                "  invisible-glyph: U+0046 F: its rectangle 4 x 4 at 8, 0 holds no visible pixel "
                "in its green channel\n"
                "  5 faults\n");
  // Without those faults, as a translation's CI runs it: nothing wrong.
  font.glyphs = {font.glyphs[0], font.glyphs[3], font.glyphs[6], font.glyphs[7],
                 font.glyphs[8], font.glyphs[9], font.glyphs[10]};
  const std::string clean = WriteContainer(folder, "clean.quib", font);
  const auto clean_result = RunQuibconv({"check", clean, "--chars", "32,65,68,71,72"});
  EXPECT_EQ(clean_result.status, 0) << clean_result.out;
  EXPECT_EQ(clean_result.out, clean + "\n  0 characters missing from the set\n  no faults\n");
}

TEST(Check, ExitStatusSaysWhetherAnythingIsMissingOrWrong) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  const std::string faulty = WriteContainer(folder, "faulty.quib", FaultyFont());
  const std::string ab = (folder / "ab.txt").string();
  WriteFile(ab, "AB\nBA\n");
  const std::string missing = (folder / "missing.quib").string();
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out_has;
    std::string err_has;
  } cases[] = {
      {{"check", font, "--text", ab}, 0, "0 characters missing (0 occurrences), 1 text read", ""},
      {{"check", font, "--chars", "65-66"}, 0, "0 characters missing from the set", ""},
      {{"check", font, "--chars", "0x41-0x43"}, 1, "    U+0043 C\n  1 character missing", ""},
      {{"check", faulty}, 1, "5 faults", ""},
      // The font that cannot be read is named; the other is still checked.
      {{"check", missing, font, "--text", ab}, 1, "0 characters missing", missing + ": "},
      {{"check", font, "--text", (folder / "none.txt").string()}, 1, "not counted", "none.txt: "},
      {{"check", "-q", font, "--chars", "67"}, 1, "", ""},
      {{"check", "--text", ab, font}, 2, "", "no FONT given"},
      {{"check", font, "--text", ab, "--chars", "65"}, 2, "", "--text or --chars, not both"},
      {{"check", font, "--chars", "70-65"}, 2, "", "--chars: Invalid character set"},
      {{"check", font, "-r"}, 2, "", "-r applies to check's --text folders"},
      {{"check", font, "-o", folder.Path().string()}, 2, "", "do not apply to check"},
      {{"info", font, "--text", ab}, 2, "", "--text applies to check and preview"},
      {{"unpack", font, "--chars", "65"},
       2,
       "",
       "--chars applies to make-font, add-glyphs and check"},
  };
  for (const auto& c : cases) {
    const auto result = RunQuibconv(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments.back() << result.err;
    EXPECT_NE(result.out.find(c.out_has), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.err_has), std::string::npos) << result.err;
    if (c.out_has.empty()) {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST(Check, AFolderStandsForTheTextsBelowIt) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  std::filesystem::create_directories(folder / "strings" / "cs");
  const std::string text = (folder / "strings" / "cs" / "menu.TXT").string();
  WriteFile(text, "Bř");
  WriteFile(folder / "strings" / "cs" / "game.po", "msgid \"x\"\nmsgstr \"A\"\n");
  WriteFile(folder / "strings" / "logo.png", "\x89PNG\r\n\x1A\n\xFF");  // no text: passed over
  const std::string strings = (folder / "strings").string();
  auto result = RunQuibconv({"check", font, "-r", "--text", strings});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find("U+0159 ř: 1 time, first at " + text + ":1:2\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("1 character missing (1 occurrence), 2 texts read"), std::string::npos)
      << result.out;
  result = RunQuibconv({"check", font, "--text", strings});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("add -r"), std::string::npos) << result.err;
  std::filesystem::create_directories(folder / "empty");
  result = RunQuibconv({"check", font, "-r", "--text", (folder / "empty").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("no text below it"), std::string::npos) << result.err;
}

// Each kind of text -r takes that can write a letter as an escape, its č and í written so: check
// finds them, each at the place its escape begins, and nothing the kind does not show.
TEST(Check, EachKindOfTextIsReadByItsOwnEscapes) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  struct Place {
    int code;
    int line;
    int column;
  };
  const struct {
    std::string name;
    std::string text;
    std::vector<Place> missing;
  } cases[] = {
      // the member names (ř) are no text
      {"cs.json",
       "{\"menu\": \"AB\\u010d\", \"ř\": [\"\\u00ed\"]}\n",
       {{0xED, 1, 29}, {0x10D, 1, 13}}},
      {"cs.properties", "menu=AB\\u010d\nř:\\u00ED\n", {{0xED, 2, 3}, {0x10D, 1, 8}}},
      // not UTF-8, so ISO-8859-1: the byte ED is í
      {"latin1.properties", "menu=AB\\u010d\nk=\xED\n", {{0xED, 2, 3}, {0x10D, 1, 8}}},
      // an attribute's value where its tag ends; a reference where it begins; &lt; is <
      {"cs.xml",
       "<?xml version=\"1.0\"?>\n<s t=\"&#237;\">AB&#x10D;&lt;</s>\n",
       {{'<', 2, 24}, {0xED, 2, 14}, {0x10D, 2, 17}}},
      {"cs.strings",
       "/* ř */\n\"menu\" = \"AB\\U010d\";\n\"ř\" = \"\\u00ed\";\n",
       {{0xED, 3, 8}, {0x10D, 2, 13}}},
      // the header's translator's name (ř, í) is no translation
      {"cs.po",
       "msgid \"\"\nmsgstr \"\"\n\"Last-Translator: Jiří Dvořák\\n\"\n\nmsgid \"a\"\nmsgstr "
       "\"ABčí\"\n",
       {{0xED, 6, 12}, {0x10D, 6, 11}}},
  };
  for (const auto& c : cases) {
    const std::string text = (folder / c.name).string();
    WriteFile(text, c.text);
    const auto result = RunQuibconv({"check", "--json", font, "--text", text});
    EXPECT_EQ(result.status, 1) << c.name << ": " << result.err;
    const auto report = nlohmann::json::parse(result.out);
    std::vector<std::vector<int>> found;
    for (const auto& missing : report["fonts"][0]["missing"]) {
      EXPECT_EQ(missing["first"]["file"], text);
      found.push_back({missing["code"].get<int>(), missing["first"]["line"].get<int>(),
                       missing["first"]["column"].get<int>()});
    }
    std::vector<std::vector<int>> expected;
    for (const Place& place : c.missing) expected.push_back({place.code, place.line, place.column});
    EXPECT_EQ(found, expected) << c.name << ": " << result.out;
  }
  // A YAML text is read as it stands, so the backslash that may begin an escape is refused.
  const std::string yaml = (folder / "cs.yml").string();
  WriteFile(yaml, "menu: \"AB\\u010d\"\n");
  const auto result = RunQuibconv({"check", font, "--text", yaml});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(yaml + ": Error - A backslash: a YAML text is read as it stands"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("at line 1, column 10."), std::string::npos) << result.err;
}

// A malformed escape names the text, its line and its column, whatever the kind.
TEST(Check, AMalformedEscapeIsNamedWithItsPlace) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  const struct {
    std::string name;
    std::string text;
    std::string error;
  } cases[] = {
      {"cs.json", "[\"A\",\n \"\\u01G0\"]",
       "An escape of a UTF-16 code unit needs four hexadecimal digits at line 2, column 3"},
      {"cs.properties", "a=B\nb=\\u12",
       "An escape of a UTF-16 code unit needs four hexadecimal digits at line 2, column 3"},
      {"cs.strings", "\"a\" = \"\\U\";",
       "An escape of a UTF-16 code unit needs a hexadecimal digit at line 1, column 8"},
      {"cs.xml", "<s>\nA&#xZZ;</s>", "at line 2, column "},
      {"cs.xml", "<s>AB&nbsp;</s>", "Entity 'nbsp' not defined at line 1, column "},
  };
  for (const auto& c : cases) {
    const std::string text = (folder / c.name).string();
    WriteFile(text, c.text);
    const auto result = RunQuibconv({"check", font, "--text", text});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.err.rfind("quibconv: " + text + ": Error - ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("missing characters not counted"), std::string::npos) << result.out;
  }
}

TEST(Check, AnUnreadableTextIsNamedWithItsPlaceAndNothingIsCounted) {
  TempFolder folder;
  const std::string font = WriteContainer(folder, "clean.quib", CleanFont());
  const std::string bad = (folder / "bad.txt").string();
  WriteFile(bad, "AB\nA\xFF");
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments{"check", font, "--text", bad};
    if (json) arguments.push_back("--json");
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quibconv: " + bad + ": Error - Invalid UTF-8 byte 0xFF at line 2, column 2.\n");
    if (!json) {
      EXPECT_EQ(result.out, font +
                                "\n  missing characters not counted: a text could not be read\n"
                                "  no faults\n");
      continue;
    }
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["texts"][0]["error"], "Error - Invalid UTF-8 byte 0xFF at line 2, column 2.");
    EXPECT_FALSE(report["fonts"][0].contains("missing")) << result.out;
  }
}

}  // namespace
}  // namespace quib
