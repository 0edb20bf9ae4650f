#pragma once

#include <array>

#include "formats/picture/dds.h"

namespace quib {

class InputFile;

// A DDS file's header, the one way every command reads a texture file's (quibconv texture, and a
// descriptor's NAME.dds for check, preview and add-glyphs): by what it says of its pixels.
struct DdsFileHeader {
  std::array<unsigned char, kDdsHeaderSize> bytes{};
  DdsTextureLayout layout;
};

// Reads the header at the start of file, leaving file at the payload, and checks that the file
// holds the largest level. Throws Exception for a file without a whole header (kInvalidDds), pixels
// stored another way than DXT1, DXT3, DXT5 or 32 bits, sides of 0 or larger than
// kLargestPictureSide, or a payload shorter than the largest level (naming the format).
DdsFileHeader ReadDdsFileHeader(InputFile& file);

}  // namespace quib
