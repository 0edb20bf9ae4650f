#pragma once

#include "cli/command_line.h"
#include "conversion/make_font.h"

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

}  // namespace quibconv
