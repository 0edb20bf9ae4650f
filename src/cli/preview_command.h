#pragma once

#include <array>
#include <string>

#include "cli/command_line.h"
#include "conversion/text_preview.h"

namespace quibconv {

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

}  // namespace quibconv
