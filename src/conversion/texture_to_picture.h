#pragma once

#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"

namespace quib {

class InputFile;

// The largest level of a texture, read from source's position on (its payload, at least
// layout.PayloadLength() bytes long: the caller checks), written as an 8-bit RGBA PNG file a row
// at a time, so that a row of blocks and four rows of pixels are held, never the picture.
void WriteTextureAsPng(InputFile& source, const DdsTextureLayout& layout, const ByteWriter& write);

}  // namespace quib
