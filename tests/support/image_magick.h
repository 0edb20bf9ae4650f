#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/picture/png_picture.h"

// ImageMagick's convert: a reader and writer of DDS and PNG files that we did not write, which
// tests hold our pictures against and make fixtures with (its DXT1, its DXT5 with its own chain of
// smaller levels, its 32-bit BGRA). Linux's tests alone: under Wine, Debian's convert would run
// detached, as Wine starts a Linux program without a process to wait for, so its output could
// not be awaited.
namespace quib::test {

// Why convert cannot run here, or none when it can.
std::optional<std::string> WhyNoImageMagick();

// Runs convert with arguments (files named by their paths). Throws std::runtime_error with its
// error output when it fails.
void RunImageMagick(const std::vector<std::string>& arguments);

// The first level of file as ImageMagick decodes it: 8-bit RGBA, row after row. Throws
// std::runtime_error when it cannot.
std::vector<unsigned char> ImageMagickPixels(const std::filesystem::path& file);

// The largest level of a DXT texture file as ImageMagick decodes it. ImageMagick refuses the
// header textures have always had, so it reads a copy with the flags it needs (width, height,
// linear size, texture); an empty picture, and a test failure, when it cannot.
RgbaPicture DecodeDdsWithImageMagick(const std::filesystem::path& dds);

}  // namespace quib::test
