// quibconv make-font as a translator runs it: a Debian font file to a container that unpacks,
// packs back to the same bytes and reads without an irregularity; and bad input refused with
// nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#ifdef _WIN32
#include "platform/windows/system_call.h"
#endif
#include "support/container_builder.h"
#include "support/debian_fonts.h"
#include "support/small_truetype.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// The commands name a font in their messages exactly as the command line gave it, so the expected
// texts below are joined from this same string.
const std::string kDejaVuSans = test::kDejaVuSansPath;

using test::DebianFontPath;

// The container passes through make-font, info, unpack and pack in turn, each run reading what an
// earlier one wrote in the folder. Steps that a later one depends on are asserted, so a failed run
// ends the test there instead of leading to errors about missing files.
TEST(MakeFont, MakesAContainerThatGoesRoundAndReadsCleanly) {
  TempFolder folder;
  const std::string quib = (folder / "dejavu.quib").string();
  auto result = RunQuibconv({"make-font", kDejaVuSans, "-o", quib, "--size", "20"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // No --chars is given, so 218 is the size of the default character set as drawn from this font;
  // the charCount read back from the container below has to agree with it.
  EXPECT_NE(result.out.find(": 218 glyphs, "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("% of it covered by glyph rectangles"), std::string::npos);
  // Kept in memory because the pack at the end writes to the same path.
  const std::string made = ReadFile(quib);

  result = RunQuibconv({"info", "--json", quib});
  ASSERT_EQ(result.status, 0) << result.err;
  // The JSON is an array, and the single container asked about is its first element.
  const auto info = nlohmann::json::parse(result.out)[0];
  EXPECT_EQ(info["irregularities"], nlohmann::json::array());
  EXPECT_EQ(info["charCount"], 218);
  EXPECT_EQ(info["font"]["size"], 20);
  EXPECT_EQ(info["font"]["p"], 1);
  // The texture's size stands in two places in a container, with the font's values and with the
  // texture's own, and the two must agree.
  EXPECT_EQ(info["texture"]["scaleW"], info["font"]["scaleW"]);
  EXPECT_EQ(info["texture"]["scaleH"], info["font"]["scaleH"]);

  ASSERT_EQ(RunQuibconv({"unpack", quib}).status, 0);
  const std::string descriptor = ReadFile(folder / "dejavu.xml");
  EXPECT_NE(descriptor.find("<char id=\"382\" "), std::string::npos);  // z with caron
  // The leading space and the closing of the element pin these as the last two attributes of a
  // glyph's line.
  EXPECT_NE(descriptor.find(" page=\"0\" chnl=\"15\"/>"), std::string::npos);
  // DejaVu Sans kerns A and V by -131 of its 2048 units: -1.28 pixels at 20.
  EXPECT_NE(descriptor.find("<kern first=\"65\" second=\"86\" amount=\"-1\"/>"), std::string::npos);
  EXPECT_GT(info["kerningCount"], 100);
  // Unpack left dejavu.dds and dejavu.xml beside the container. Pack is given the texture and
  // takes the descriptor of the same name, then writes dejavu.quib.
  ASSERT_EQ(RunQuibconv({"pack", (folder / "dejavu.dds").string()}).status, 0);
  EXPECT_EQ(ReadFile(quib), made);
}

// Unpacked, the font is what unpacking its container with --png gives: packing the picture with
// the descriptor makes the same container.
TEST(MakeFont, UnpackedIsTheContainersUnpackedForm) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  // The set is 95 characters from 32 to 126 and 4 from 268 to 271. The same arguments serve both
  // runs, so the two forms can differ in nothing but --unpacked.
  const std::vector<std::string> font{kDejaVuSans, "--size", "24", "--chars", "32-126,268-271"};
  std::vector<std::string> arguments{"make-font", "-q", "-o", quib};
  arguments.insert(arguments.end(), font.begin(), font.end());
  ASSERT_EQ(RunQuibconv(arguments).status, 0);
  const std::string made = ReadFile(quib);
  // With the container gone, the listing below shows what the second run wrote by itself, and the
  // later comparison can read nothing but what pack wrote.
  std::filesystem::remove(quib);

  // The -o value still ends in .quib; the unpacked form takes its stem, f, for the names of its
  // three files.
  arguments.push_back("--unpacked");
  // The arguments already hold -q. The -v that comes after it must still bring out the names of
  // the files written.
  arguments.push_back("-v");
  const auto result = RunQuibconv(arguments);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Listing(), "f.dds f.png f.xml");
  EXPECT_NE(result.out.find("f.png"), std::string::npos) << result.out;
  ASSERT_EQ(RunQuibconv({"pack", "--png", (folder / "f.png").string()}).status, 0);
  EXPECT_EQ(ReadFile(quib), made);
  // Removed again, so that packing the .dds is judged by its own result and not by the container
  // just made from the .png.
  std::filesystem::remove(quib);
  ASSERT_EQ(RunQuibconv({"pack", (folder / "f.dds").string()}).status, 0);
  EXPECT_EQ(ReadFile(quib), made);
}

// The font to replace gives what a font file cannot know, exactly, and by default its size,
// texture size and characters; options given win.
TEST(MakeFont, LikeCarriesTheOldContainersValuesOver) {
  TempFolder folder;
  test::TestFont old;
  old.u1 = 7;
  old.size = 20;
  old.u3 = -3;
  old.u4 = 4;
  // The largest signed 32-bit value, which together with the negative u3 and ddsSize shows that
  // the numbers pass through with neither sign nor range lost.
  old.u5 = 2147483647;
  old.p = 2;
  old.ddsScaleW = 256;
  old.ddsScaleH = 128;
  old.ddsU1 = 9;
  old.ddsSize = -11;
  // Six ids that shrink in two steps. The -1 is no character and is not asked for, which leaves 5;
  // U+E000 (57344) is asked for but is not in the font, which leaves the 4 glyphs of the first
  // case.
  for (const std::int32_t id : {65, 86, 66, 268, -1, 57344}) old.glyphs.push_back({id});
  const std::string like = (folder / "old.quib").string();
  WriteFile(like, test::BuildContainer(old));
  const std::string quib = (folder / "new.quib").string();

  // The first case takes size, texture and characters from the old container. The other two
  // override all three, so U+E000 is no longer asked for and no warning is due. They ask for the
  // same characters in different spellings: 65 is U+0041 and 66 is 0x42.
  const struct {
    std::vector<std::string> options;
    int size, width, height, chars;
    std::string warning;
  } cases[] = {
      {{},
       20,
       256,
       128,
       4,
       "quibconv: warning: " + kDejaVuSans +
           " lacks 1 of the 5 characters asked for, left out: U+E000\n"},
      {{"--size", "16", "--chars", "65-66", "--texture", "64x32"}, 16, 64, 32, 2, ""},
      {{"--size", "16", "--chars", "U+0041,0x42", "--texture", "64x32"}, 16, 64, 32, 2, ""},
  };
  for (const auto& c : cases) {
    // All cases write to the same path, so from the second one on make-font replaces the container
    // of the case before. The old container is another file and stays as the source for each run.
    std::vector<std::string> arguments{"make-font", "-q", kDejaVuSans, "-o", quib, "--like", like};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    auto result = RunQuibconv(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    // Warnings are printed in spite of -q, and the whole of the error output is compared, so an
    // unexpected second warning would fail here too.
    EXPECT_EQ(result.err, c.warning);
    result = RunQuibconv({"info", "--json", quib});
    const auto info = nlohmann::json::parse(result.out)[0];
    // The seven values from here to the texture's size are the same for every case, because none
    // of the options in the table sets them.
    EXPECT_EQ(info["font"]["u1"], 7);
    EXPECT_EQ(info["font"]["u3"], -3);
    EXPECT_EQ(info["font"]["u4"], 4);
    EXPECT_EQ(info["font"]["u5"], 2147483647);
    EXPECT_EQ(info["font"]["p"], 2);
    EXPECT_EQ(info["texture"]["u1"], 9);
    EXPECT_EQ(info["texture"]["size"], -11);
    EXPECT_EQ(info["font"]["size"], c.size);
    EXPECT_EQ(info["texture"]["scaleW"], c.width);
    EXPECT_EQ(info["texture"]["scaleH"], c.height);
    EXPECT_EQ(info["charCount"], c.chars);
    EXPECT_EQ(info["irregularities"], nlohmann::json::array());

    // The carried values must also survive the text form: unpack writes them to the descriptor,
    // and pack has to build the same bytes from it.
    const std::string made = ReadFile(quib);
    ASSERT_EQ(RunQuibconv({"unpack", quib}).status, 0);
    ASSERT_EQ(RunQuibconv({"pack", (folder / "new.dds").string()}).status, 0);
    EXPECT_EQ(ReadFile(quib), made);
  }
}

// A character the font lacks costs a warning and not the run, as long as at least one other can be
// drawn; BadInputWritesNothing has the case where none is left. The warning counts against the
// characters asked for, 65, 66, 888 and 57344, and names the missing ones in hexadecimal: 888 is
// U+0378 and 57344 is U+E000.
TEST(MakeFont, WarnsOfCharactersTheFontLacksAndLeavesThemOut) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  const auto result =
      RunQuibconv({"make-font", "-q", kDejaVuSans, "-o", quib, "--chars", "65-66,888,57344"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The -q option silences the report on standard output, while the warning still goes to the
  // error output.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quibconv: warning: " + kDejaVuSans +
                            " lacks 2 of the 4 characters asked for, left out: U+0378 U+E000\n");
  ASSERT_EQ(RunQuibconv({"unpack", quib}).status, 0);
  const std::string descriptor = ReadFile(folder / "f.xml");
  // A character that was drawn is looked for as well, so that the missing 888 below is not merely
  // the result of an empty descriptor.
  EXPECT_NE(descriptor.find("<char id=\"66\" "), std::string::npos);
  EXPECT_EQ(descriptor.find("<char id=\"888\" "), std::string::npos);
}

// The characters of texts, read as check reads them (a catalogue's translations alone), with
// those --chars adds; a text that cannot be read is named with its place, and nothing is made.
TEST(MakeFont, CharsFromTakesTheTextsCharactersWithThoseOfChars) {
  TempFolder folder;
  const std::string po = (folder / "cs.po").string();
  // The space after \xBE also ends the escape: in C++ a hexadecimal escape takes in as many hex
  // digits as follow, so an A directly behind it would become part of the number.
  WriteFile(po, "msgid \"x\"\nmsgstr \"\xC5\x99\xC5\xBE A\"\n");  // ř, ž, a space, A
  const std::string quib = (folder / "f.quib").string();
  auto result = RunQuibconv(
      {"make-font", "-q", kDejaVuSans, "-o", quib, "--chars", "48", "--chars-from", po});
  ASSERT_EQ(result.status, 0) << result.err;
  result = RunQuibconv({"info", "--json", quib});
  // Four characters come from the msgstr and the 0 (code 48) from --chars. The x of the msgid is
  // not among them; if it were, the count would be 6.
  EXPECT_EQ(nlohmann::json::parse(result.out)[0]["charCount"], 5) << "0, space, A, ř, ž";
  // The check command reads the same text by the same rules, so a font made from a text must pass
  // the check against it.
  result = RunQuibconv({"check", quib, "--text", po});
  EXPECT_EQ(result.status, 0) << result.out;

  const std::string bad = (folder / "bad.txt").string();
  // The byte 0xFF cannot occur anywhere in UTF-8. The A before it is column 1, which puts the
  // fault in column 2.
  WriteFile(bad, "A\xFF");
  const std::string other = (folder / "other.quib").string();
  // Both files belong to the one --chars-from. The first is readable, so the failure of the second
  // shows that characters already gathered do not lead to a partial font.
  result = RunQuibconv({"make-font", kDejaVuSans, "-o", other, "--chars-from", po, bad});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "quibconv: " + bad + ": Error - Invalid UTF-8 byte 0xFF at line 1, column 2.\n");
  // The name other.quib is absent: the failed run left neither a container nor a temporary file.
  EXPECT_EQ(folder.Listing(), "bad.txt cs.po f.quib");
}

// Each failure names the file and its reason, and nothing is written (an existing container
// stays as it was).
TEST(MakeFont, BadInputWritesNothing) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  // Not a valid container, just bytes that are easy to recognise; make-font has no need to read
  // the file it is to replace.
  WriteFile(quib, "old");
  const std::string text = (folder / "notes.txt").string();
  WriteFile(text, "not a font at all");
  // Never created, which is why the listing in the loop does not have it.
  const std::string missing = (folder / "missing.ttf").string();
  // A kern table kerning its one glyph after itself, every character to U+FFFF that glyph: every
  // pair of the 65,536 characters kerns, far past the pairs a container holds beside 65,536 glyphs
  // (its texture chunk must begin below 2^31: 64 bytes of headers, 40 a glyph, 12 a pair).
  const std::string kerns_all = (folder / "kerns-all.ttf").string();
  WriteFile(kerns_all, test::SmallTrueTypeFont(0, 0xFFFF, -100));
  // Worked out: 2147483647 - 64 - 2621440 = 2144862143, and divided by 12 that is 178738511 whole
  // pairs. The font would kern 65536 x 65536, about 4.29 thousand million. The sum stays within a
  // 32-bit int at every step.
  const std::string pair_limit = std::to_string((0x7FFFFFFF - 64 - 40 * 65536) / 12);
#ifdef _WIN32
  // The reason is the system's own text, so on Windows it is fetched from the system by error code
  // instead of being written out here.
  const std::string not_found = platform::WindowsError(ERROR_FILE_NOT_FOUND).message();
#else
  const std::string not_found = "No such file or directory";
#endif
  // The arguments follow "make-font -o f.quib". Two failures are tried both with and without
  // --unpacked, because the outputs differ but the message must not. In the third case both
  // characters are missing from the font, so nothing remains to draw and what was a warning
  // becomes an error.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{text}, text + ": Error - Invalid font file, FreeType cannot read it as a font."},
      {{missing}, missing + ": Cannot open file \"" + missing + "\". " + not_found + "."},
      {{kDejaVuSans, "--chars", "888,57344"},
       kDejaVuSans + ": Error - The font has none of the characters asked for."},
      {{kDejaVuSans, "--texture", "64x64"},
       kDejaVuSans + ": Error - Texture 64 x 64 is too small for the glyphs; 512 x 256 would fit."},
      {{kDejaVuSans, "--unpacked", "--texture", "64x64"},
       kDejaVuSans + ": Error - Texture 64 x 64 is too small for the glyphs; 512 x 256 would fit."},
      {{text, "--unpacked"},
       text + ": Error - Invalid font file, FreeType cannot read it as a font."},
      {{kerns_all, "--chars", "0-65535"},
       kerns_all + ": Error - The font kerns more than " + pair_limit +
           " pairs of these characters, more than a container holds beside them."},

  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"make-font", "-o", quib};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunQuibconv(arguments);
    // Status 1 is a failure in the work itself; a command line that is refused gives 2, as in the
    // tests of options below.
    EXPECT_EQ(result.status, 1) << c.error;
    EXPECT_EQ(result.err, "quibconv: " + c.error + "\n");
    EXPECT_EQ(ReadFile(quib), "old");
    // The folder is shared by all the cases, so a file left behind by one of them would also show
    // in the listings after it.
    EXPECT_EQ(folder.Listing(), "f.quib kerns-all.ttf notes.txt");
  }
}

#ifndef _WIN32
// On Linux make-font is a program installed beside quibconv: without it, the command says so,
// and the other commands are unaffected.
TEST(MakeFont, WithoutItsProgramSaysWhichIsMissing) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "bin");
  const std::filesystem::path quibconv = folder / "bin" / "quibconv";
  // Nothing but quibconv is copied, into a folder laid out like an installation. It looks for its
  // helper relative to its own place, in libexec beside bin, so the copy cannot find the helper of
  // the real build.
  std::filesystem::copy_file(QUIBCONV_PATH, quibconv);
  const std::string quib = (folder / "f.quib").string();
  auto result = test::RunProgram({quibconv.string(), "make-font", kDejaVuSans, "-o", quib});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: make-font: cannot start " + folder.Path().string() +
                            "/libexec/quib-converter/quibconv-make-font: No such file or "
                            "directory\n");
  // Neither f.quib nor a libexec folder has appeared.
  EXPECT_EQ(folder.TreeListing(), "bin/ bin/quibconv");
  // A command that does not need the helper must work from the same lone copy.
  result = test::RunProgram({quibconv.string(), "--version"});
  EXPECT_EQ(result.status, 0);
}
#endif

// A refused command line ends with status 2 and a message naming the option and the value as
// given. These checks come before any file is opened: the test creates no a.quib, yet the unpack
// cases complain of the option and not of a missing file.
TEST(MakeFont, RefusesOptionsItCannotUse) {
  // Many values sit just outside a limit. A texture side of 30 is in range but no multiple of 4,
  // while 32768 is a multiple of 4 but above 16384. U+110000 is 1114112, one past the last
  // character code. An outline of 65 is one past 64. Others are numbers in form but not in range,
  // such as nan and 1e9 for --bold.
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } cases[] = {
      {{"make-font", kDejaVuSans},
       "make-font writes the container named by -o NAME.quib, which is missing"},
      {{"make-font", kDejaVuSans, kDejaVuSans, "-o", "a.quib"}, "make-font takes one FONTFILE"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--size", "0"},
       "--size 0 is not a whole number of pixels from 1 to 512"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--size", "100000"},
       "--size 100000 is not a whole number of pixels from 1 to 512"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--texture", "30x32"},
       "--texture 30x32 is neither auto nor WxH with each side a multiple of 4 from 4 to 16384"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--texture", "32768x32"},
       "--texture 32768x32 is neither auto nor WxH with each side a multiple of 4 from 4 to 16384"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--chars", "90-65"},
       "--chars: Invalid character set \"90-65\", the range 90-65 runs backwards"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--chars", "U+0041-U+110000"},
       "--chars: Invalid character set \"U+0041-U+110000\", U+110000 is beyond the last "
       "character code, 1114111"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--keep-going"},
       "--keep-going does not apply to make-font, which makes one font"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--padding", "-1"},
       "--padding -1 is not a whole number from 0 to 256"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--png"},
       "-r and --png do not apply to make-font"},
      {{"unpack", "a.quib", "--size", "12"},
       "--size, --texture, --chars, --padding, --spacing, --like, --face and --unpacked apply to "
       "make-font only"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--face", "first"},
       "--face first is not a whole number from 0 to 65535"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--outline", "-1"},
       "--outline -1 is not a whole number of pixels from 0 to 64"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--outline", "65"},
       "--outline 65 is not a whole number of pixels from 0 to 64"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--outline", "2", "--outline-colour", "#000000"},
       "--outline-colour #000000 is not a colour RRGGBB of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--outline", "2", "--outline-colour", "FFF"},
       "--outline-colour FFF is not a colour RRGGBB of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--outline-colour", "FF0000"},
       "--outline-colour colours an outline: give --outline N or --match-style"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--shadow", "1"},
       "--shadow 1 is neither none nor DX,DY[,RRGGBB] with whole offsets from -64 to 64, not "
       "both 0, and a colour of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--shadow", "0,0"},
       "--shadow 0,0 is neither none nor DX,DY[,RRGGBB] with whole offsets from -64 to 64, not "
       "both 0, and a colour of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--shadow", "1,100"},
       "--shadow 1,100 is neither none nor DX,DY[,RRGGBB] with whole offsets from -64 to 64, not "
       "both 0, and a colour of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--shadow", "1,1,40404G"},
       "--shadow 1,1,40404G is neither none nor DX,DY[,RRGGBB] with whole offsets from -64 to 64, "
       "not both 0, and a colour of six hexadecimal digits"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--bold", "-0.5"},
       "--bold -0.5 is not a number of pixels from 0 to 64"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--bold", "1e9"},
       "--bold 1e9 is not a number of pixels from 0 to 64"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--bold", "nan"},
       "--bold nan is not a number of pixels from 0 to 64"},
      {{"make-font", kDejaVuSans, "-o", "a.quib", "--match-style"},
       "--match-style matches the font given by --like OLD.quib, which is missing"},
      {{"unpack", "a.quib", "--outline", "1"},
       "--outline, --outline-colour, --shadow, --bold and --match-style apply to make-font and "
       "add-glyphs"},
  };
  for (const auto& c : cases) {
    const auto result = RunQuibconv(c.arguments);
    EXPECT_EQ(result.status, 2) << c.problem;
    // The problem is the first line of the error output; whatever follows it is not compared. If
    // there is no line break, find returns npos and substr gives the whole text.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), std::string("quibconv: ") + c.problem);
  }
}

// An empty value (an unset shell variable, say) is not an option left out: --like "" would
// replace the container with a default font.
TEST(MakeFont, RefusesEmptyValues) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  // The old content stands for a container the user still needs: an empty value must be refused
  // before this file is touched.
  WriteFile(quib, "old");
  for (const std::string option :
       {"--like", "--chars", "--size", "--texture", "--padding", "--spacing", "--face", "--outline",
        "--outline-colour", "--shadow", "--bold", "-o"}) {
    std::vector<std::string> arguments{"make-font", kDejaVuSans, option, ""};
    // For the other options a valid -o is added, so that the empty value is the one thing wrong.
    // When -o itself is tested, a second one would give it a value after all.
    if (option != "-o") arguments.insert(arguments.end(), {"-o", quib});
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 2) << option;
    // The message names an option by all its spellings, and of those listed -o is the one with
    // two.
    const std::string named = option == "-o" ? "-o,--output-dir" : option;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "quibconv: " + named + " is given an empty value");
    EXPECT_EQ(ReadFile(quib), "old");
  }
}

// --match-style reads the style back from a font make-font drew with a known one, through the
// container's block compression, and draws in it; an option given beside it wins. The offsets
// stay within the strokes' width at this size, as a game's do. The colours found are those the
// compression keeps, 5, 6 and 5 bits widened again: 40 40 40 comes back as 42 41 42.
TEST(MakeFont, MatchStyleFindsTheStyleAFontWasDrawnWith) {
  TempFolder folder;
  const std::string like = (folder / "like.quib").string();
  const std::string made = (folder / "made.quib").string();
  // No --size here: the loop below adds one for the font it draws, and the runs in found_in take
  // theirs from the container given by --like.
  const std::vector<std::string> font{"make-font", kDejaVuSans, "--chars", "32-126"};
  // What --match-style prints of a font: "like.quib: fill ..., outline ..., shadow ...".
  const auto found_in = [&](const std::string& container, std::vector<std::string> options) {
    // Each call both reports and draws: it returns the style found in the given container and
    // leaves in made a font drawn with that style, or with the options that override it. The run
    // has no -q, because the style is read from its standard output.
    std::vector<std::string> arguments = font;
    // The container may be made itself, as in the last checks. That works because make-font reads
    // the --like file before it replaces the output.
    arguments.insert(arguments.end(), {"-o", made, "--like", container, "--match-style"});
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string first_line = result.out.substr(0, result.out.find('\n'));
    const std::string prefix = container + ": ";
    EXPECT_EQ(first_line.substr(0, prefix.size()), prefix);
    // A start beyond the end would make substr throw, so a line shorter than the prefix gives an
    // empty string and the check above reports it.
    return first_line.substr(std::min(prefix.size(), first_line.size()));
  };
  // The bits lost are filled from the top ones of the same channel. For 802020: red 80 keeps 10000
  // and becomes 10000100, 84; green 20 has six bits, 001000, and stays 20; blue 20 keeps 00100 and
  // becomes 00100001, 21. That gives 842021. Pure black and white come back unchanged.
  const struct {
    std::vector<std::string> style;
    const char* found;
  } cases[] = {
      {{}, "fill FFFFFF, outline none, shadow none"},
      {{"--outline", "1"}, "fill FFFFFF, outline 1 px 000000, shadow none"},
      {{"--outline", "3", "--outline-colour", "400000"},
       "fill FFFFFF, outline 3 px 420000, shadow none"},
      {{"--shadow", "2,2"}, "fill FFFFFF, outline none, shadow 2,2 000000"},
      {{"--outline", "2", "--shadow", "1,1,404040"},
       "fill FFFFFF, outline 2 px 000000, shadow 1,1 424142"},
      {{"--outline", "1", "--outline-colour", "102030", "--shadow", "-1,2,802020"},
       "fill FFFFFF, outline 1 px 102031, shadow -1,2 842021"},
      {{"--outline", "1", "--shadow", "0,-1"},
       "fill FFFFFF, outline 1 px 000000, shadow 0,-1 000000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = font;
    // Each case replaces like.quib, so after the loop it holds the font of the last case, which
    // the checks below rely on.
    arguments.insert(arguments.end(), {"-q", "--size", "40", "-o", like});
    arguments.insert(arguments.end(), c.style.begin(), c.style.end());
    ASSERT_EQ(RunQuibconv(arguments).status, 0);
    EXPECT_EQ(found_in(like, {}), c.found) << "drawn with " << testing::PrintToString(c.style);
  }

  // The last font's style, found and drawn again; then with the outline given as none, which
  // wins over the one found while the shadow found stays.
  EXPECT_EQ(found_in(made, {}), cases[std::size(cases) - 1].found);
  // Called for the font it leaves in made.quib; the style it returns is that of like.quib, already
  // checked in the loop.
  found_in(like, {"--outline", "0"});
  // The shadow is the one found in like.quib, and the outline of 1 px found with it has given way
  // to the 0 asked for.
  EXPECT_EQ(found_in(made, {}), "fill FFFFFF, outline none, shadow 0,-1 000000");
}

// Where the container goes is checked before anything is drawn, as the other commands check
// their outputs: a usage error.
TEST(MakeFont, ChecksTheOutputFirst) {
  TempFolder folder;
  const std::string font = (folder / "font.ttf").string();
  // A copy, since two of the cases name the font itself as the output; a check that failed to stop
  // them would overwrite this file and not the installed font.
  WriteFile(font, ReadFile(kDejaVuSans));
  // The message names the folder that is missing, not the file asked for inside it.
  const std::string missing = (folder / "missing").string();
  // An empty problem marks the one case that must succeed. The name font.quib shares its stem with
  // font.ttf, but the three files written from that stem have other extensions, so the font is not
  // among them.
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{"-o", (folder / "missing" / "f.quib").string()},
       "-o " + missing + ": no such folder (it is not created)"},
      {{"-o", font},
       "-o " + font + ": make-font writes a container; give NAME.quib (NAME.xml with --unpacked)"},
      {{"-o", (folder / "font.quib").string(), "--unpacked", "--chars", "65"},
       ""},  // font.xml, font.dds and font.png: none is the font
      {{"-o", (folder / "font.ttf").string(), "--unpacked"},
       "-o " + font +
           ": make-font --unpacked writes NAME.xml, NAME.dds and NAME.png; give NAME.xml"},
      {{"-o", folder.Path().string()},
       "-o " + folder.Path().string() + ": a folder; make-font writes the file it names"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"make-font", "-q", font};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunQuibconv(arguments);
    // Every case begins with -o, so element 1 is the path under test.
    SCOPED_TRACE(c.arguments[1]);
    if (c.problem.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "quibconv: " + c.problem);
  }
  // Compared after all the cases, the successful one included, which wrote its files right beside
  // the font.
  EXPECT_EQ(ReadFile(font), ReadFile(kDejaVuSans));
}

// The container to replace is read before the font is drawn, and its faults are named as its
// own; its characters are held to the same bound as --chars.
TEST(MakeFont, TheContainerToReplaceIsReadFirstAndAnswersForItself) {
  TempFolder folder;
  const std::string quib = (folder / "new.quib").string();
  const std::string damaged = (folder / "damaged.quib").string();
  std::string bytes = test::BuildContainer(test::ExampleFont());
  // Four bytes replace four, so everything after them keeps its place and the tag is the only
  // thing wrong.
  bytes.replace(48, 4, "xxxx");  // GlyphTableHeader's tag
  WriteFile(damaged, bytes);
  test::TestFont huge;
  // The end is included: ids 0 to 65536 are 65537 characters, one more than the limit.
  for (std::int32_t id = 0; id <= 65536; ++id) huge.glyphs.push_back({id});
  const std::string too_many = (folder / "huge.quib").string();
  WriteFile(too_many, test::BuildContainer(huge));
  // Both errors begin with the path of the old container and not with that of the font, which is
  // sound in each case.
  const struct {
    std::string like;
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {damaged, {}, damaged + ": Error - Invalid TNCC section."},
      {too_many,
       {},
       too_many + ": Error - The container has 65537 characters, more than the 65536 a font is "
                  "made for; give --chars."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"make-font", "-q",     kDejaVuSans, "-o",
                                       quib,        "--like", c.like};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quibconv: " + c.error + "\n");
  }
  // With --chars given, the container's characters are not taken.
  const auto result = RunQuibconv(
      {"make-font", "-q", kDejaVuSans, "-o", quib, "--like", too_many, "--chars", "65-70"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The last run made new.quib from the very container refused before, because the limit applies
  // to the characters taken and --chars replaced them.
  EXPECT_EQ(folder.Listing(), "damaged.quib huge.quib new.quib");
}

// A font collection in one file: its fonts' tables, each font's directory pointing into the file.
std::string Collection(const std::vector<std::string>& fonts) {
  // Font files store their numbers with the highest byte first. The cast to char keeps the low 8
  // bits of each shifted value.
  const auto be32 = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  // Each byte goes through unsigned char first: where char is signed, a byte of 0x80 or more would
  // otherwise widen to a negative number and spoil the bits above it.
  const auto read32 = [](const std::string& bytes, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  // The tag, version 1.0 and the number of fonts take 12 bytes. The offsets of the fonts follow
  // and are appended in the loop.
  std::string header = "ttcf" + be32(0x00010000) + be32(static_cast<std::uint32_t>(fonts.size()));
  std::string body;
  // Where the first font will start, counted before the loop lengthens the header: 12 bytes and 4
  // for each font, so 20 for two fonts.
  std::size_t at = header.size() + 4 * fonts.size();
  // Taken by value, because the directory is patched in place and the caller's bytes must stay as
  // they are.
  for (std::string font : fonts) {
    header += be32(static_cast<std::uint32_t>(at));
    // Each table's offset moves by where the font now starts; the font's bytes follow as they are.
    const std::size_t tables =
        static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    // The directory starts at byte 12 of the font and has 16 bytes a table: tag, checksum, offset
    // and length, so the offset is at byte 8 of an entry. In a collection it counts from the start
    // of the file. In the first of two fonts a table at 300 is therefore recorded at 320.
    for (std::size_t entry = 12; entry < 12 + 16 * tables; entry += 16) {
      font.replace(entry + 8, 4, be32(read32(font, entry + 8) + static_cast<std::uint32_t>(at)));
    }
    body += font;
    // Must keep step with body, since it is both the next font's recorded start and the amount its
    // table offsets move by.
    at += font.size();
  }
  return header + body;
}

// What make-font says of a font it can draw only in part: a Type 1 font's kerning, a bitmap
// font's sizes, the face of a collection.
TEST(MakeFont, SaysWhatItCannotTakeFromTheFont) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  const std::string type1 = DebianFontPath("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb");
  // Drawn with success all the same: the missing kerning is worth a warning, which -q does not
  // hold back, but not a failure.
  auto result = RunQuibconv({"make-font", "-q", type1, "-o", quib, "--chars", "65-90"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "quibconv: warning: " + type1 +
                            " is not a TrueType or OpenType font: its kerning is not read, so the "
                            "font has no kerning pairs\n");

  const std::string mono = DebianFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  const std::string collection = (folder / "two.ttc").string();
  // The order sets the face numbers: 0 is DejaVu Sans and 1 is DejaVu Sans Mono, whose report
  // below has 0 kerning pairs.
  WriteFile(collection, Collection({ReadFile(kDejaVuSans), ReadFile(mono)}));
  // Codes 65 to 90 are the letters A to Z, hence 26 glyphs. Faces count from 0, so in a file of
  // two the number 2 is the first that does not exist.
  const struct {
    std::string face;
    int status;
    std::string out, err;
  } faces[] = {
      {"0", 0, quib + ": face 0 of 2 (0 to 1), 26 glyphs, ", ""},
      {"1", 0, quib + ": face 1 of 2 (0 to 1), 26 glyphs, 0 kerning pairs", ""},
      {"2", 1, "",
       "quibconv: " + collection +
           ": Error - The font file holds 2 faces, 0 to 1; there is no face 2.\n"},
  };
  for (const auto& c : faces) {
    result =
        RunQuibconv({"make-font", collection, "-o", quib, "--chars", "65-90", "--face", c.face});
    SCOPED_TRACE(c.face);
    EXPECT_EQ(result.status, c.status);
    // The expected text is the beginning of the report; what follows it is not compared.
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(result.err, c.err);
  }
  // A collection is also accepted with no --face given.
  result = RunQuibconv({"make-font", "-q", collection, "-o", quib, "--chars", "65-90"});
  EXPECT_EQ(result.status, 0) << result.err;

  const std::string bitmaps = DebianFontPath("/usr/share/wine/fonts/coure.fon");
  // The skip ends the test at this point, so it stands after the checks that do not need this
  // font.
  if (!std::filesystem::exists(bitmaps)) {
    GTEST_SKIP() << bitmaps << " (Debian's fonts-wine) is not installed";
  }
  // With neither --size nor --like the size is the default, the 32 px of the message. A bitmap
  // font cannot be scaled to it, so the run fails and the message gives the size the font does
  // hold.
  result = RunQuibconv({"make-font", bitmaps, "-o", quib});
  EXPECT_EQ(result.status, 1);
  // The message is compared up to the word "only"; the rest of it is left open.
  EXPECT_EQ(result.err.substr(0, result.err.find(" only")),
            "quibconv: " + bitmaps +
                ": Error - The font cannot be drawn at 32 px; it holds "
                "bitmaps of 13 px");
}

}  // namespace
}  // namespace quib
