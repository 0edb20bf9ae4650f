// quibconv add-glyphs as a translator runs it: the letters a text needs added to a game's font,
// the game's own values kept; and bad input refused, naming the file at fault, with the game
// unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_cases.h"
#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// Drives the program through RunQuibconv and judges it by exit status, stdout, stderr, the bytes
// of the game file and the folder's listing. Each test makes its own temporary folder and has
// make-font build a game font in it, so no test depends on another. Where the game must stay
// unchanged, its bytes are read before the run and compared after it. Refusals are kept in tables
// of arguments with the expected status and message, run in a loop against one shared folder.
// Successful results are also read back with check or info, so that add-glyphs' own report is not
// the only evidence.
const std::string kDejaVuSans = test::kDejaVuSansPath;

// A game's font: DejaVu Sans at 24 px, ASCII alone, in a texture with room to spare.
std::string MakeGame(const TempFolder& folder) {
  const std::string game = (folder / "game.quib").string();
  // The fixed size and texture are what later expectations rest on: baseline 23, x-height 13 and
  // cap height 18 come from 24 px, and both "as it was" and the refusal of 128x128 need a texture
  // of exactly 256 x 256.
  const auto made = RunQuibconv({"make-font", kDejaVuSans, "-q", "-o", game, "--size", "24",
                                 "--chars", "32-126", "--texture", "256x256"});
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
  // string cannot do. The path is returned even after a failure, and the caller's own checks then
  // fail too.
  EXPECT_EQ(made.status, 0) << made.err;
  return game;
}

TEST(AddGlyphs, AddsWhatATextNeedsAndTheResultHasEveryCharacterOfIt) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  // The text is UTF-8 in hex escapes. A hex escape takes in all the hex digits that follow it, so
  // a plain b, e or d straight after one would be swallowed; those letters are therefore written
  // \x62, \x65 and \x64.
  WriteFile(folder / "cs.txt",
            "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD "
            "k\xC5\xAF\xC5\x88 \xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1\x62\x65lsk\xC3\xA9 "
            "\xC3\xB3\x64y\n");
  const std::string out = (folder / "out.quib").string();
  auto result = RunQuibconv({"add-glyphs", game, "--font", kDejaVuSans, "--chars-from",
                             (folder / "cs.txt").string(), "-o", out});
  ASSERT_EQ(result.status, 0) << result.err;
  // The list runs in code point order, so space, P and b come first: the text has no other capital
  // in ASCII and no plain a. Only the start of the list is compared.
  EXPECT_NE(result.out.find(": already there: U+0020, U+0050 P, U+0062 b"), std::string::npos)
      << result.out;
  // Small letters alone: matched by the x-height, which finds the game's own size again.
  EXPECT_NE(result.out.find(": x-height 13 px, baseline 23; DejaVu Sans at 24 px\n"),
            std::string::npos)
      << result.out;
  // The text has 15 different letters outside ASCII: ř í š ž ť č ý ů ň ú ě ď á é ó. The line break
  // at its end is not counted as a character to add.
  EXPECT_NE(result.out.find(": 15 glyphs added, "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("texture 256 x 256, as it was\n"), std::string::npos) << result.out;
  EXPECT_EQ(ReadFile(game), before) << "-o leaves GAME alone";

  // check finds every character of the text in the result, and nothing wrong in it.
  const auto checked = RunQuibconv({"check", out, "--text", (folder / "cs.txt").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("  0 characters missing (0 occurrences), 1 text read\n  no faults\n"),
            std::string::npos)
      << checked.out;
  // info reads the written container apart from check, so damage to its structure shows here even
  // when all the characters are found.
  const auto info = RunQuibconv({"info", out});
  EXPECT_NE(info.out.find("  irregularities          none\n"), std::string::npos) << info.out;
}

TEST(AddGlyphs, ADryRunSaysWhereAndWritesNothingAndReplacingIsTheDefault) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  auto result =
      RunQuibconv({"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158", "--dry-run"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The one letter to add is a capital, so the cap height is the measure here instead of the
  // x-height. Both lead to the same 24 px and baseline 23.
  EXPECT_NE(result.out.find(": cap height 18 px, baseline 23; DejaVu Sans at 24 px\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(": 1 glyph would be added, "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  U+0158 \xC5\x98: "), std::string::npos) << result.out;
  EXPECT_EQ(ReadFile(game), before);
  // The listing shows that the dry run left no output or temporary file behind, which comparing
  // the game's bytes alone would miss.
  EXPECT_EQ(folder.Listing(), "game.quib");

  // The same command without --dry-run and without -o writes over the game itself. With -q stdout
  // stays empty, so the changed bytes are the sign that it worked.
  result = RunQuibconv({"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158", "-q"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(ReadFile(game), before);
  EXPECT_EQ(folder.Listing(), "game.quib");
  // A third run finds the letter that the second put in, which proves it was stored in the game.
  // Having nothing to add counts as success, with status 0.
  result = RunQuibconv({"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("already there: U+0158"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("nothing to add; nothing written"), std::string::npos);
}

TEST(AddGlyphs, ATextureThatMustGrowIsSaidEvenQuietly) {
  TempFolder folder;
  const std::string game = (folder / "tight.quib").string();
  // With "auto" the texture is made to fit ASCII, here 256 x 128, unlike MakeGame's with its spare
  // room. The range added below has 96 characters, about as many as the 95 already there, so the
  // texture has to grow.
  ASSERT_EQ(RunQuibconv({"make-font", kDejaVuSans, "-q", "-o", game, "--size", "24", "--chars",
                         "32-126", "--texture", "auto"})
                .status,
            0);
  const auto result =
      RunQuibconv({"add-glyphs", "-q", game, "--font", kDejaVuSans, "--chars", "U+0400-U+045F"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // The whole of stderr is compared, so a second warning, or a change in either size, fails the
  // test.
  EXPECT_EQ(result.err, "quibconv: warning: " + game +
                            ": texture 256 x 128 grows to 256 x 256: the game must accept the "
                            "larger texture\n");
}

TEST(AddGlyphs, BadInputNamesTheFileAtFaultAndLeavesTheGameAsItWas) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  // The first 60 bytes of a good container serve in two roles: as --font they are a file FreeType
  // cannot read, as GAME a container with an invalid section. The message has to fit the role the
  // file was given in.
  WriteFile(folder / "damaged.quib", before.substr(0, 60));
  const std::string damaged = (folder / "damaged.quib").string();
  // Status 1 stands for a file whose contents or size defeat the request, 2 for a command line
  // refused as written. The error is only the beginning of what stderr must say.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"add-glyphs", game, "--font", damaged, "--chars", "U+0158"},
       1,
       "quibconv: " + damaged + ": Error - Invalid font file, FreeType cannot read it as a font."},
      {{"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158,U+4E00"},
       1,
       "quibconv: " + kDejaVuSans +
           ": Error - The font file lacks 1 of the characters to add: U+4E00 \xE4\xB8\x80."},
      {{"add-glyphs", damaged, "--font", kDejaVuSans, "--chars", "U+0158"},
       1,
       "quibconv: " + damaged + ": Error - Invalid NREK section."},
      {{"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158", "--texture", "128x128"},
       1,
       "quibconv: " + game +
           ": Error - A texture of 128 x 128 cannot hold the game's of 256 x 256."},
      {{"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158", "-o",
        (folder / "out.xml").string()},
       2,
       "quibconv: -o " + (folder / "out.xml").string() +
           ": add-glyphs writes a container, as GAME is; give NAME.quib\n"},
      {{"add-glyphs", game, "--chars", "U+0158"},
       2,
       "quibconv: add-glyphs draws the letters from --font FONTFILE, which is missing\n"},
  };
  for (const auto& c : cases) {
    // The fourth argument labels the case, so a new case needs at least four. The shortest one
    // here, without --font, has exactly four.
    SCOPED_TRACE(c.arguments[3]);
    const auto result = RunQuibconv(c.arguments);
    EXPECT_EQ(result.status, c.status);
    // Cutting stderr to the expected length compares the beginning only. A stderr shorter than
    // that is taken whole and fails the comparison without an exception.
    EXPECT_EQ(result.err.substr(0, c.error.size()), c.error) << result.err;
    // The cases share one game and one folder, so this is checked after each run: a case that
    // wrote something would otherwise spoil the ones after it.
    EXPECT_EQ(ReadFile(game), before);
    EXPECT_EQ(folder.Listing(), "damaged.quib game.quib");
  }
}

// A white picture, opaque, as a PNG file.
void WritePicture(const TempFolder& folder, const std::string& name, std::uint32_t width,
                  std::uint32_t height) {
  // Four bytes a pixel. Widening the width first makes the whole product std::size_t, so it is not
  // worked out in 32 bits.
  const RgbaPicture picture{width, height,
                            std::vector<unsigned char>(std::size_t{width} * height * 4, 0xFF)};
  std::string png;
  // WritePng hands over the encoded file through the callback, possibly in pieces, so they are
  // appended in order before the file is written.
  WritePng(picture, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  WriteFile(folder / name, png);
}

TEST(AddGlyphs, ReplacesAndPutsInHandDrawnGlyphsSayingWhatBecameOfEach) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  WritePicture(folder, "hand.png", 5, 8);
  const std::string out = (folder / "out.quib").string();
  // A replaced, g replaced by hand, ř added by hand; Ř and ů new from the font.
  auto result =
      RunQuibconv({"add-glyphs", game, "--font", kDejaVuSans, "--chars", "U+0158,U+0067",
                   "--replace", "U+0041,U+016F", "--glyph", "g=" + (folder / "hand.png").string(),
                   "--glyph", "U+0159=" + (folder / "hand.png").string() + ",1,-2,7", "-o", out});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string hand = (folder / "hand.png").string();
  // With no offsets given, the 5 x 8 picture stands on the baseline: yoffset 23 - 8 = 15, xadvance
  // 5 + 1 = 6. The plain literals are wrapped in std::string because a braced list in a range-for
  // needs elements of one type.
  for (const std::string& line :
       {": U+0067 g drawn by hand from " + hand +
            ": xoffset 0, yoffset 15, xadvance 6 (its bottom row on the baseline 23, advancing "
            "its width and 1)\n",
        ": U+0159 \xC5\x99 drawn by hand from " + hand + ": xoffset 1, yoffset -2, xadvance 7\n",
        std::string(": replaced: U+0041 A, U+0067 g\n"),
        std::string(": 3 glyphs added, 2 replaced, ")}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << " in " << result.out;
  }
  // g was in the game and in --chars, but it is replaced, so it must not also be reported as
  // already there.
  EXPECT_EQ(result.out.find("already there"), std::string::npos) << result.out;
  EXPECT_EQ(ReadFile(game), before);
  const auto checked = RunQuibconv({"check", out, "--chars", "32-126,U+0158,U+0159,U+016F"});
  EXPECT_EQ(checked.status, 0) << checked.out;

  // Hand-drawn glyphs alone need no font file.
  result = RunQuibconv({"add-glyphs", game, "--glyph", "U+0041=" + hand, "-o", out});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(": 0 glyphs added, 1 replaced, 0 kerning pairs; "), std::string::npos)
      << result.out;

  // B listed twice in a descriptor: the first record, the one a game draws, is replaced.
  fs::create_directory(folder / "xml");
  ASSERT_EQ(RunQuibconv({"unpack", "-q", game, "-o", (folder / "xml").string()}).status, 0);
  const fs::path xml = folder / "xml" / "game.xml";
  std::string descriptor = ReadFile(xml);
  const std::size_t b = descriptor.find("    <char id=\"66\" ");
  ASSERT_NE(b, std::string::npos);
  // One past the line break, so that the copy inserted below is a whole line and directly follows
  // the record it repeats.
  const std::size_t line_end = descriptor.find('\n', b) + 1;
  descriptor.insert(line_end, descriptor.substr(b, line_end - b));
  WriteFile(xml, descriptor);
  // GAME is a descriptor this time, and without -o it is rewritten in place.
  result = RunQuibconv({"add-glyphs", xml.string(), "--glyph", "B=" + hand});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(": U+0042 B is listed 2 times; its first record, the one a game "
                            "draws, is replaced\n"),
            std::string::npos)
      << result.out;
}

// A font of bitmaps alone: one strike of 10 px, whose H is 5 x 7 on the baseline.
constexpr const char* kBitmapFont =
    "STARTFONT 2.1\n"
    "FONT -test-bits-medium-r-normal--10-100-75-75-c-60-iso10646-1\n"
    "SIZE 10 75 75\n"
    "FONTBOUNDINGBOX 6 10 0 -2\n"
    "STARTPROPERTIES 5\n"
    "PIXEL_SIZE 10\n"
    "FONT_ASCENT 8\n"
    "FONT_DESCENT 2\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR H\n"
    "ENCODING 72\n"
    "SWIDTH 600 0\n"
    "DWIDTH 6 0\n"
    "BBX 5 7 0 0\n"
    "BITMAP\n"
    "88\n88\n88\nF8\n88\n88\n88\n"
    "ENDCHAR\n"
    "ENDFONT\n";

// A game whose letters give no baseline is at fault, whatever gives the new letters: it is the
// file named. A font of bitmaps alone is drawn at none of its sizes unasked, and says which to
// give.
TEST(AddGlyphs, TheGameAnswersForItsMeasuresAndABitmapFontForItsSizes) {
  TempFolder folder;
  MakeGame(folder);
  // Digits alone: none of the letters that baseline and height are measured from is in this font.
  ASSERT_EQ(RunQuibconv({"make-font", kDejaVuSans, "-q", "-o", (folder / "digits.quib").string(),
                         "--size", "24", "--chars", "48-57"})
                .status,
            0);
  WritePicture(folder, "hand.png", 5, 8);
  WriteFile(folder / "bits.bdf", kBitmapFont);
  const std::string unmeasured =
      "Error - The game's font has none of the letters its baseline and height are measured from "
      "(H, E, I, x, z, n and their like) with pixels in its texture.\n";
  const std::string not_sfnt =
      "quibconv: warning: D/bits.bdf is not a TrueType or OpenType font: its kerning is not read, "
      "so the new letters have no kerning pairs\n";
  // D/ stands for the test's folder in arguments and messages. The last field names the files a
  // case adds, not all that the folder holds; only the case with offsets of its own writes one.
  const test::CommandCase cases[] = {
      {{"add-glyphs", "D/digits.quib", "--font", kDejaVuSans, "--chars", "U+0158"},
       1,
       "quibconv: D/digits.quib: " + unmeasured,
       ""},
      {{"add-glyphs", "D/digits.quib", "--glyph", "U+0159=D/hand.png"},
       1,
       "quibconv: D/digits.quib: " + unmeasured,
       ""},
      // Offsets of its own: the baseline is not needed.
      {{"add-glyphs", "D/digits.quib", "-q", "--glyph", "U+0159=D/hand.png,0,2,6", "-o",
        "D/d2.quib"},
       0,
       "",
       "d2.quib"},
      {{"add-glyphs", "D/game.quib", "--font", "D/bits.bdf", "--replace", "U+0048"},
       1,
       "quibconv: D/bits.bdf: Error - The font holds bitmaps of 10 px only; give --size 10, the "
       "one whose H comes nearest the game's cap height of 18 px.\n",
       ""},
      {{"add-glyphs", "D/game.quib", "--font", "D/bits.bdf", "--replace", "U+0048", "--size", "12"},
       1,
       "quibconv: D/bits.bdf: Error - The font cannot be drawn at 12 px; it holds bitmaps of 10 px "
       "only.\n",
       ""},
      // At the size it holds, the letter is the font's own bitmap.
      {{"add-glyphs", "D/game.quib", "-q", "--font", "D/bits.bdf", "--replace", "U+0048", "--size",
        "10", "--dry-run"},
       0,
       not_sfnt,
       ""},
  };
  for (const test::CommandCase& c : cases) test::ExpectCommandCase(c, folder);
  // Run again without -q, because the size drawn is reported on stdout and the table's case is
  // quiet. 5 x 7 is the BBX of H in the bitmap font, so the letter was not scaled to the game's
  // cap height.
  const auto drawn = RunQuibconv({"add-glyphs", (folder / "game.quib").string(), "--font",
                                  (folder / "bits.bdf").string(), "--replace", "U+0048", "--size",
                                  "10", "--dry-run"});
  EXPECT_NE(drawn.out.find("  U+0048 H: 5 x 7 at "), std::string::npos) << drawn.out;
}

TEST(AddGlyphs, BadReplacingAndHandDrawingIsRefusedNamingTheOptionOrFile) {
  TempFolder folder;
  const std::string game = MakeGame(folder);
  const std::string before = ReadFile(game);
  WritePicture(folder, "hand.png", 5, 8);
  // One pixel wider than the largest glyph side of 16383, and one row high to keep the file small.
  WritePicture(folder, "wide.png", 16384, 1);
  const std::string hand = (folder / "hand.png").string();
  const std::string wide = (folder / "wide.png").string();
  const std::string out = (folder / "out.quib").string();
  const std::string form =
      ": not CHAR=PICTURE.png[,XOFFSET,YOFFSET,XADVANCE], CHAR being one character or U+XXXX\n";
  const std::string numbers =
      ": XOFFSET,YOFFSET,XADVANCE are three whole numbers, the offsets from -16384 to 16384 and "
      "the advance from 0 to 16384\n";
  // These arguments follow "add-glyphs GAME -o OUT". U+D800 is a surrogate, not a character, so it
  // is refused like a malformed CHAR. A and U+41 are the same character, so together they count as
  // given twice, and the message writes it as U+0041. --glyph takes a bare letter, while --replace
  // takes a character set, in which a bare A is invalid.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"--glyph", "A=" + game}, 1, "quibconv: " + game + ": Error - Invalid PNG file, "},
      {{"--glyph", "A=" + wide},
       1,
       "quibconv: " + wide +
           ": Error - The picture is 16384 x 1, larger than a glyph a texture can hold, 16383 a "
           "side.\n"},
      // The picture fits; the texture asked for is what cannot hold the game.
      {{"--glyph", "A=" + hand, "--texture", "128x128"},
       1,
       "quibconv: " + game +
           ": Error - A texture of 128 x 128 cannot hold the game's of 256 x 256.\n"},
      {{"--glyph", "AB=" + hand}, 2, "quibconv: --glyph AB=" + hand + form},
      {{"--glyph", hand}, 2, "quibconv: --glyph " + hand + form},
      {{"--glyph", "U+D800=" + hand}, 2, "quibconv: --glyph U+D800=" + hand + form},
      {{"--glyph", "A="}, 2, "quibconv: --glyph A=: no PICTURE.png after CHAR=\n"},
      {{"--glyph", "A=" + hand + ",1,2"}, 2, "quibconv: --glyph A=" + hand + ",1,2" + numbers},
      {{"--glyph", "A=" + hand + ",0,0,-1"},
       2,
       "quibconv: --glyph A=" + hand + ",0,0,-1" + numbers},
      {{"--glyph", "A=" + hand, "--glyph", "U+41=" + hand},
       2,
       "quibconv: --glyph U+0041 A is given twice\n"},
      {{"--replace", "A", "--font", kDejaVuSans},
       2,
       "quibconv: --replace: Invalid character set \"A\""},
      {{"--replace", "U+0041"},
       2,
       "quibconv: add-glyphs draws the letters from --font FONTFILE, which is missing\n"},
  };
  for (const auto& c : cases) {
    // The value of the first option labels the case, so each case needs at least two arguments.
    SCOPED_TRACE(c.arguments[1]);
    std::vector<std::string> arguments = {"add-glyphs", game, "-o", out};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.substr(0, c.error.size()), c.error) << result.err;
    EXPECT_EQ(ReadFile(game), before);
    // out.quib must be absent: a refused command may not leave even a partial output. The pictures
    // are inputs and stay.
    EXPECT_EQ(folder.Listing(), "game.quib hand.png wide.png");
  }
  // The options are refused by command, before their values matter: the picture and the game given
  // here are both good.
  const auto other = RunQuibconv({"check", game, "--glyph", "A=" + hand});
  EXPECT_EQ(other.status, 2);
  const std::string only = "quibconv: --replace and --glyph apply to add-glyphs only\n";
  EXPECT_EQ(other.err.substr(0, only.size()), only);
}

}  // namespace
}  // namespace quib
