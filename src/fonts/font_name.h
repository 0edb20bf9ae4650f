#pragma once

#include <span>
#include <string>

namespace quib {

// The name a user knows a font file's face by: its family, and its style unless it is the
// regular one ("DejaVu Sans", "DejaVu Sans Bold"); empty when the file names none or is not a
// font FreeType reads.
std::string FontFaceName(std::span<const unsigned char> bytes, unsigned face_index);

}  // namespace quib
