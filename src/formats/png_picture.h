#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "formats/rgba_picture.h"

namespace quib {

// Reads up to count bytes into data; returns how many arrived, fewer only at the end. May throw.
using ByteReader = std::function<std::size_t(unsigned char* data, std::size_t count)>;
// Takes count bytes. May throw.
using ByteWriter = std::function<void(const unsigned char* data, std::size_t count)>;
// Told the picture's size once the header is read, before its pixels are: throws to refuse it.
using PictureSizeCheck = std::function<void(std::uint32_t width, std::uint32_t height)>;

// Reads a PNG file of any colour type and depth (palette, grey, 16-bit, with or without
// transparency) as 8-bit RGBA. Throws Exception ("Error - Invalid PNG file, ...") for what is not
// a PNG or is damaged or cut short, and for a picture larger than kLargestPictureSide a side;
// check_size may refuse its size before anything of that size is allocated. source_size, the
// file's length, bounds what an interlaced picture may claim.
RgbaPicture ReadPng(const ByteReader& read, std::uint64_t source_size,
                    const PictureSizeCheck& check_size = {});

// Writes the picture as an 8-bit RGBA PNG file.
void WritePng(const RgbaPicture& picture, const ByteWriter& write);

}  // namespace quib
