#pragma once

#include "cli/command_line.h"

namespace quibconv {

// quibconv add-glyphs GAME --font FONTFILE (--chars SET | --chars-from FILE...) [-o OUT]: reads
// the texts, the game's font and the font file in turn (each failure under its own file's name),
// prints what was measured and chosen, lists the characters already there, and writes GAME's
// font with the new letters (to OUT in GAME's form, else in GAME's place), or with --dry-run
// says what it would add and where. Returns the exit status.
int RunAddGlyphs(const Request& request);

}  // namespace quibconv
