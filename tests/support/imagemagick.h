#pragma once

#include <filesystem>

#include "formats/picture/png_picture.h"

namespace quib::test {

// ImageMagick, a decoder we did not write, to hold our textures to. Linux's: the Windows tests
// run under Wine, where it is not.
bool HasImageMagick();

// The largest level of a DXT texture file as ImageMagick's convert decodes it, RGBA of 8 bits a
// channel; an empty picture, and a test failure, when it cannot. ImageMagick refuses the header
// textures have always had, so it reads a copy with the flags it needs (width, height, linear
// size, texture).
RgbaPicture DecodeDdsWithImageMagick(const std::filesystem::path& dds);

}  // namespace quib::test
