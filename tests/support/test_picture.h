#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"

namespace quib::test {

// A picture with what an atlas has: smooth colour, hard and soft alpha edges, empty space.
RgbaPicture TestPicture(std::uint32_t width, std::uint32_t height);

// The picture as a PNG file's bytes, and a PNG file's bytes as a picture.
std::string PngBytes(const RgbaPicture& picture);
RgbaPicture PictureOfPng(const std::string& bytes);
RgbaPicture ReadPngFile(const std::filesystem::path& file);

// One level's pixels stored in layout's format (its blocks or its masks), as a texture of ours
// stores them with nothing kept from an earlier one.
std::vector<unsigned char> StoredAs(const DdsTextureLayout& layout, const RgbaPicture& picture);

}  // namespace quib::test
