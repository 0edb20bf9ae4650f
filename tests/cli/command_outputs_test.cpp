// What make-font, preview and add-glyphs write, as command lines and their outcomes: -o named for
// what is written, no file written (beside -o too) in an input's place, and -n skipping only for
// the files a command really writes, said in the summary.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_cases.h"
#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::CommandCase;
using test::ExpectCommandCase;
using test::kUsage;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

std::string PngFile(std::uint32_t width, std::uint32_t height) {
  std::string bytes;
  WritePng(test::TestPicture(width, height),
           [&bytes](const unsigned char* data, std::size_t count) {
             bytes.append(reinterpret_cast<const char*>(data), count);
           });
  return bytes;
}

// The games every case starts from, made once: game.quib, DejaVu Sans at 24 px; unpacked in g/
// (its texture game.dds) and in p/ (game.png, changed after game.dds, its texture).
class Games {
 public:
  Games() {
    const std::string game = (made_ / "game.quib").string();
    const auto result = RunQuibconv({"make-font", test::kDejaVuSansPath, "-q", "-o", game, "--size",
                                     "24", "--chars", "32-126", "--texture", "256x256"});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const char* folder : {"g", "p"}) {
      fs::create_directory(made_ / folder);
      EXPECT_EQ(
          RunQuibconv({"unpack", "-q", "--png", game, "-o", (made_ / folder).string()}).status, 0);
    }
    fs::remove(made_ / "g" / "game.png");
  }

  // The games, a copy of the font file, a text, a picture to draw by hand, files where the
  // outputs of -n go, and links to inputs (a hard link, which both systems have).
  void PlaceFixtures(const TempFolder& folder) const {
    // File by file: the library's recursive copy into a folder that exists fails on Windows.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(made_.Path())) {
      const fs::path to = folder.Path() / fs::relative(entry.path(), made_.Path());
      if (entry.is_directory()) {
        fs::create_directory(to);
      } else {
        fs::copy_file(entry.path(), to);
      }
    }
    // A copy need not keep the times, which say which texture is read.
    fs::last_write_time(folder / "p/game.png",
                        fs::last_write_time(folder / "p/game.dds") + std::chrono::seconds(5));
    WriteFile(folder / "font.ttf", ReadFile(test::kDejaVuSansPath));
    WriteFile(folder / "g/out.dds", ReadFile(test::kDejaVuSansPath));
    // A translation's strings, read as XML: č.
    const std::string strings = "<strings><s>\xC4\x8D</s></strings>\n";
    WriteFile(folder / "cs.xml", strings);
    WriteFile(folder / "CS2.XML", strings);
    WriteFile(folder / "hand.png", PngFile(5, 8));
    for (const char* picture : {"g/pic.png", "p/pic.png", "g/stale.png", "p/stale.png"}) {
      WriteFile(folder / picture, PngFile(5, 8));
    }
    WriteFile(folder / "game.bin", ReadFile(folder / "game.quib"));  // a container so named
    WriteFile(folder / "exist.quib", "an earlier container");
    WriteFile(folder / "exist.png", "an earlier picture");
    fs::create_hard_link(folder / "font.ttf", folder / "link.quib");
    fs::create_hard_link(folder / "g/game.dds", folder / "g/other.dds");
  }

 private:
  TempFolder made_;
};

void ExpectCases(const std::vector<CommandCase>& cases) {
  const Games games;
  for (const CommandCase& c : cases) {
    TempFolder folder;
    games.PlaceFixtures(folder);
    const std::string before = ReadFile(folder / "g/game.xml") + ReadFile(folder / "p/game.png");
    ExpectCommandCase(c, folder);
    if (c.status != 0) {
      EXPECT_EQ(ReadFile(folder / "g/game.xml") + ReadFile(folder / "p/game.png"), before);
    }
  }
}

std::string Usage(const std::string& problem) {
  return "quibconv: " + problem + "\n" + std::string(kUsage);
}

TEST(CommandOutputs, TheOutputIsNamedForWhatIsWrittenInAnyLetterCase) {
  ExpectCases({
      {{"preview", "D/game.quib", "--text", "Start", "-o", "D/other.quib"},
       2,
       Usage("-o D/other.quib: preview writes a PNG picture; give PICTURE.png"),
       ""},
      {{"make-font", "D/font.ttf", "-o", "D/game.xml"},
       2,
       Usage("-o D/game.xml: make-font writes a container; give NAME.quib (NAME.xml with "
             "--unpacked)"),
       ""},
      {{"make-font", "D/font.ttf", "--unpacked", "-o", "D/x.dds"},
       2,
       Usage("-o D/x.dds: make-font --unpacked writes NAME.xml, NAME.dds and NAME.png; give "
             "NAME.xml"),
       ""},
      {{"add-glyphs", "D/game.quib", "--glyph", "U+0159=D/hand.png", "-o", "D/g2.png"},
       2,
       Usage("-o D/g2.png: add-glyphs writes a container, as GAME is; give NAME.quib"),
       ""},
      {{"add-glyphs", "D/g/game.xml", "--glyph", "U+0159=D/hand.png", "-o", "D/g2.quib"},
       2,
       Usage("-o D/g2.quib: add-glyphs writes a descriptor with its texture, as GAME is; give "
             "NAME.xml"),
       ""},
      {{"preview", "D/game.quib", "--text", "Start", "-o", "D/Shot.PNG"}, 0, "", "Shot.PNG"},
      {{"make-font", "D/font.ttf", "-q", "--chars", "65", "-o", "D/a.QUIB"}, 0, "", "a.QUIB"},
      // The descriptor at the very name given, its texture and picture beside it; the
      // container's name, which named them before, still does.
      {{"make-font", "D/font.ttf", "-q", "--chars", "65", "--unpacked", "-o", "D/u.XML"},
       0,
       "",
       "u.XML u.dds u.png"},
      {{"make-font", "D/font.ttf", "-q", "--chars", "65", "--unpacked", "-o", "D/v.quib"},
       0,
       "",
       "v.dds v.png v.xml"},
      {{"add-glyphs", "D/game.quib", "-q", "--glyph", "U+0159=D/hand.png", "-o", "D/G2.Quib"},
       0,
       "",
       "G2.Quib"},
      // GAME is in its own form whatever its name, and may be named by -o; another file is named
      // for a container.
      {{"add-glyphs", "D/game.bin", "-q", "--glyph", "U+0159=D/hand.png", "-o", "D/game.bin"},
       0,
       "",
       ""},
      {{"add-glyphs", "D/game.bin", "--glyph", "U+0159=D/hand.png", "-o", "D/g3.bin"},
       2,
       Usage("-o D/g3.bin: add-glyphs writes a container, as GAME is; give NAME.quib"),
       ""},
  });
}

TEST(CommandOutputs, NoFileWrittenBesideTheOutputReplacesAnInput) {
  std::vector<CommandCase> cases = {
      {{"make-font", "D/font.ttf", "--unpacked", "--chars-from", "D/cs.xml", "-o", "D/cs.quib"},
       2,
       Usage("-o D/cs.quib would write D/cs.xml beside it, which is a text of --chars-from that "
             "make-font reads"),
       ""},
      {{"make-font", "D/font.ttf", "-o", "D/link.quib"},
       2,
       Usage("-o D/link.quib is D/font.ttf, the font file that make-font reads"),
       ""},
      {{"add-glyphs", "D/g/game.xml", "--font", "D/g/out.dds", "--chars", "U+010D", "-o",
        "D/g/out.xml"},
       2,
       Usage("-o D/g/out.xml would write D/g/out.dds beside it, which is the font file of --font "
             "that add-glyphs reads"),
       ""},
      // GAME's texture is the picture beside it, so the picture is written beside -o too.
      {{"add-glyphs", "D/p/game.xml", "--glyph", "U+0159=D/p/pic.png", "-o", "D/p/pic.xml"},
       2,
       Usage("-o D/p/pic.xml would write D/p/pic.png beside it, which is the picture of --glyph "
             "U+0159 \xC5\x99 that add-glyphs reads"),
       ""},
      {{"add-glyphs", "D/p/game.xml", "--glyph", "U+0159=D/p/game.png"},
       2,
       Usage("GAME D/p/game.xml would write D/p/game.png beside it, which is the picture of "
             "--glyph U+0159 \xC5\x99 that add-glyphs reads"),
       ""},
      // One of GAME's own files, through a link, is replaced only when GAME is.
      {{"add-glyphs", "D/g/game.xml", "--glyph", "U+0159=D/hand.png", "-o", "D/g/other.xml"},
       2,
       Usage("-o D/g/other.xml would write D/g/other.dds beside it, which is D/g/game.dds, a "
             "texture of GAME that add-glyphs reads"),
       ""},
      {{"preview", "D/g/game.xml", "--text", "A", "-o", "D/g/game.png"},
       2,
       Usage("-o D/g/game.png is a texture of FONT that preview reads"),
       ""},
      // GAME's texture is game.dds: the picture beside -o is not written, so it may be read.
      {{"add-glyphs", "D/g/game.xml", "-q", "--glyph", "U+0159=D/g/pic.png", "-o", "D/g/pic.xml"},
       0,
       "",
       "g/pic.dds g/pic.xml"},
  };
#ifdef _WIN32
  // Names are the same file without letter case, whether it exists (CS2.XML) or not (Game.png).
  cases.push_back(
      {{"make-font", "D/font.ttf", "--unpacked", "--chars-from", "D/CS2.XML", "-o", "D/cs2.quib"},
       2,
       Usage("-o D/cs2.quib would write D/cs2.xml beside it, which is D/CS2.XML, a text of "
             "--chars-from that make-font reads"),
       ""});
  cases.push_back({{"preview", "D/Game.XML", "--text", "A", "-o", "D/GAME.PNG"},
                   2,
                   Usage("-o D/GAME.PNG is D/Game.png, a texture of FONT that preview reads"),
                   ""});
#else
  cases.push_back({{"make-font", "D/font.ttf", "-q", "--unpacked", "--chars-from", "D/CS2.XML",
                    "-o", "D/cs2.quib"},
                   0,
                   "",
                   "cs2.dds cs2.png cs2.xml"});
#endif
  ExpectCases(cases);
}

TEST(CommandOutputs, NoClobberSkipsWhatWouldBeWrittenAndSaysSo) {
  const std::string skipped = "0 converted, 1 skipped (outputs exist), 0 failed\n";
  const std::string written = "1 converted, 0 skipped (outputs exist), 0 failed\n";
  ExpectCases({
      {{"add-glyphs", "D/game.quib", "--glyph", "U+0159=D/hand.png", "-o", "D/exist.quib", "-n"},
       0,
       skipped,
       "",
       ""},
      {{"preview", "D/game.quib", "--text", "A", "-o", "D/exist.png", "-n"}, 0, skipped, "", ""},
      {{"make-font", "D/font.ttf", "--chars", "65", "-o", "D/exist.quib", "-n"},
       0,
       skipped,
       "",
       ""},
      // A stale picture beside the output, which add-glyphs would not write, is no reason to
      // skip; for a game whose texture is its picture, it is.
      {{"add-glyphs", "D/g/game.xml", "-q", "--glyph", "U+0159=D/hand.png", "-o", "D/g/stale.xml",
        "-n"},
       0,
       "",
       "g/stale.dds g/stale.xml"},
      {{"add-glyphs", "D/g/game.xml", "--glyph", "U+0159=D/hand.png", "-o", "D/g/stale.xml", "-n"},
       0,
       written,
       "g/stale.dds g/stale.xml"},
      {{"add-glyphs", "D/p/game.xml", "--glyph", "U+0159=D/hand.png", "-o", "D/p/stale.xml", "-n"},
       0,
       skipped,
       "",
       ""},
      {{"preview", "D/game.quib", "--text", "A", "-o", "D/new.png", "-n"}, 0, written, "new.png"},
  });
}

}  // namespace
}  // namespace quib
