/*
 * Builds the texts a user sees after a mistake on the command line or at the end of a help page.
 * The examples stand in one table, each marked with the bits of the commands it belongs to, and
 * HelpFooter picks the rows that share a bit with its argument. The same function therefore serves
 * the main help, with all bits set, and a single command's help, with one. The exit statuses then
 * follow, in a wording chosen by command.
 */
#include "cli/command_help.h"

#include <algorithm>

namespace quibconv {

// The text ends in a line break, so a caller writes it out as it is. Both ReportUsageError and the
// parser's failure message use it, which gives their errors the same form.
std::string UsageErrorText(const std::string& problem) {
  return "quibconv: " + problem +
         "\nUsage: quibconv {unpack|pack|info|texture} [OPTIONS] [--] FILE...\n"
         "       quibconv make-font FONTFILE -o NAME.quib [OPTIONS]\n"
         "       quibconv check FONT... [--text FILE... | --chars SET] [OPTIONS]\n"
         "       quibconv preview FONT (--text TEXT | --text-file FILE) -o PICTURE.png [OPTIONS]\n"
         "       quibconv add-glyphs GAME --font FONTFILE (--chars SET | --chars-from FILE...) "
         "[OPTIONS]\n"
         "Run 'quibconv --help' for every command and option.\n";
}

namespace {

// The commands member is a mask of Commands bits, so one row could serve several commands.
struct Example {
  unsigned commands;
  const char* command_line;
  const char* what_it_does;
};
// Rows appear in the help in this order, so a command's simplest example belongs before its
// special cases.
constexpr Example kExamples[] = {
    {kUnpack, "quibconv unpack fonts/arial.quib", "writes fonts/arial.xml and fonts/arial.dds"},
    {kPack, "quibconv pack -o out fonts/arial.dds",
     "reads fonts/arial.xml too, writes out/arial.quib"},
    {kUnpack, "quibconv unpack --png fonts/arial.quib",
     "writes fonts/arial.png too, for an editor"},
    {kPack, "quibconv pack --png fonts/arial.png",
     "the edited picture and fonts/arial.xml -> arial.quib"},
    {kTexture, "quibconv texture fonts/arial.dds",
     "writes fonts/arial.png (and a .png back to a .dds)"},
    {kUnpack, "quibconv unpack -r --keep-going fonts",
     "every *.quib below fonts, then \"N converted, M failed\""},
    {kInfo, "quibconv info --json fonts/arial.quib", "the container's values as one JSON document"},
    {kMakeFont,
     "quibconv make-font DejaVuSans.ttf -o fonts/dejavu.quib --size 24 --chars 32-126,160-255",
     "renders the font's glyphs into a new container"},
    {kMakeFont,
     "quibconv make-font DejaVuSans.ttf -o fonts/greek.quib --chars U+0020-U+007E,U+0370-U+03FF",
     "the characters as a Unicode chart writes them"},
    {kMakeFont, "quibconv make-font DejaVuSans.ttf -o fonts/cs.quib --chars-from strings/cs.po",
     "the characters the translation uses"},
    {kCheck, "quibconv check fonts/arial.quib --text strings/cs.txt",
     "the characters the text needs that the font lacks, and the font's own faults"},
    {kCheck, "quibconv check fonts/arial.xml -r --text strings",
     "the unpacked font being edited, against every text below strings"},
    {kCheck, "quibconv check --json fonts/arial.quib --chars cp1250",
     "a character set instead of texts, as one JSON document"},
    {kMakeFont, "quibconv make-font DejaVuSans.ttf -o new.quib --like old.quib --match-style",
     "drawn with old.quib's outline and shadow, as found"},
    {kPreview, "quibconv preview fonts/arial.quib --text-file cs.txt -o cs.png",
     "the text drawn with the font, as the game draws it"},
    {kPreview,
     "quibconv preview fonts/arial.xml --text \"Příliš žluťoučký kůň\" -o a.png --compare "
     "fonts/new.quib --scale 2",
     "the edited font above another, each labelled"},
    {kAddGlyphs, "quibconv add-glyphs fonts/game.quib --font DejaVuSans.ttf --chars cp1250",
     "adds the letters of Windows-1250 the game's font lacks, in its own size and colour"},
    {kAddGlyphs, "quibconv add-glyphs fonts/game.xml --font wqy-microhei.ttc --chars-from cs.po",
     "the characters a translation uses, into game.xml and game.dds"},
    {kAddGlyphs,
     "quibconv add-glyphs fonts/game.quib --font DejaVuSans.ttf --chars cp1250 --match-style",
     "in the game's own outline and shadow, as found"},
    {kAddGlyphs, "quibconv add-glyphs fonts/game.quib --glyph U+0159=r-caron.png",
     "puts a hand-drawn letter in, its bottom row on the game's baseline"},
    {kAddGlyphs,
     "quibconv add-glyphs fonts/game.quib --font DejaVuSans.ttf --replace U+0041-U+005A",
     "draws the capitals anew in place of the game's, its kerning kept"},
};

}  // namespace

std::string HelpFooter(unsigned commands) {
  constexpr std::size_t kIndent = 2;
  constexpr std::size_t kCommandColumns = 41;
  std::string footer = "Examples:\n";
  for (const Example& example : kExamples) {
    if ((example.commands & commands) == 0) continue;
    std::string line = std::string(kIndent, ' ') + example.command_line;
    line.resize(std::max(line.size() + 1, kIndent + kCommandColumns), ' ');
    if (line.size() > kIndent + kCommandColumns) {
      // The padding space at the end becomes the line break, and 43 spaces then put the
      // description under those of the shorter commands.
      line.back() = '\n';
      line.append(kIndent + kCommandColumns, ' ');
    }
    footer += line + example.what_it_does + "\n";
  }
  // Compared for equality, not tested as a bit: the main help's mask contains kCheck too, but must
  // go on to the general statuses at the end.
  if (commands == kCheck) {
    return footer +
           "\nExit status: 0 when nothing is missing or wrong, 1 when something is (or a file "
           "cannot be read), 2 for a usage error.";
  }
  if (commands == kPreview) {
    return footer +
           "\nA line is as tall as the lowest bottom of a glyph below the line's top (yoffset + "
           "height): the font holds no line height, and this is the least at which no glyph "
           "reaches into the next line.\n"
           "\nExit status: 0 when the picture was written, 1 when a file failed (nothing is "
           "written) or the font lacks a character of the text (the picture is written, with a "
           "box in its place), 2 for a usage error.";
  }
  return footer +
         "\nExit status: 0 when every file was converted (or read), 1 when one failed, 2 for a "
         "usage error.";
}

}  // namespace quibconv
