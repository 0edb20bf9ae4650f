#pragma once

// The commands that are not a batch of files, each in its own file (make_font_command.cpp,
// check_command.cpp, preview_command.cpp, add_glyphs_command.cpp): each takes the parsed request
// and returns the exit status.

#include <array>
#include <string>

#include "cli/command_line.h"
#include "game_font/preview_drawing.h"
#include "glyphs/make_font.h"

namespace quibconv {

// make-font's options as the atlas takes them, with the defaults for those not given. Throws
// UsageError naming the option that cannot be read: a size outside 1 to 512 pixels, a texture
// that is not WxH or auto, a character set ParseCharacterSet refuses, a padding or spacing
// outside 0 to 256, a face outside 0 to 65535.
quib::FontAtlasOptions MakeFontOptionsOf(const Request& request);

// Checks the output (a usage error), reads the container to replace (its faults under its own
// name), makes the container, warns of the characters the font lacks and of kerning it cannot
// read, and, unless quiet, reports the face, the atlas and its fill on stdout. Returns the exit
// status.
int RunMakeFont(const Request& request);

// quibconv check: reads each FONT, the texts once (or the set of --chars), and reports for each
// font the characters it lacks and its own faults. A font that cannot be read is reported and
// the others checked; a text that cannot be read ends the reading, and no font's missing
// characters are then counted, as the count would fall short. Returns the exit status: 0 when
// nothing is missing or wrong, 1 otherwise, 2 for a usage error.
int RunCheck(const Request& request);

// A colour as --background takes it: RRGGBB in hexadecimal ("606070").
std::string ColourText(const std::array<unsigned char, 3>& colour);

// preview's options as the drawing takes them. Throws UsageError naming the option that cannot
// be read: a scale outside 1 to kLargestPreviewScale, a background that is not RRGGBB.
quib::PreviewOptions PreviewOptionsOf(const Request& request);

// Reads the text and the fonts (each failure under the file's own name), draws the text with each
// font, writes the picture, and lists on stderr the characters each font lacks. Returns the exit
// status: 1 when a font lacks a character (the picture is still written) or anything failed, in
// which case nothing is written.
int RunPreview(const Request& request);

// quibconv add-glyphs GAME --font FONTFILE (--chars SET | --chars-from FILE...) [-o OUT]: reads
// the texts, the game's font and the font file in turn (each failure under its own file's name),
// prints what was measured and chosen, lists the characters already there, and writes GAME's
// font with the new letters (to OUT in GAME's form, else in GAME's place), or with --dry-run
// says what it would add and where. Returns the exit status.
int RunAddGlyphs(const Request& request);

}  // namespace quibconv
