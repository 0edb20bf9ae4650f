#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Builds container and descriptor fixtures byte by byte, independently of the code under test.
namespace quib::test {

using Glyph =
    std::array<std::int32_t, 10>;  // id x y width height xoffset yoffset xadvance page chnl
using Kerning = std::array<std::int32_t, 3>;  // first second amount

struct TestFont {
  std::int32_t u1 = 0, size = 32, u3 = 0, u4 = 0, u5 = 0, scaleW = 256, scaleH = 256, p = 1;
  std::vector<Glyph> glyphs;
  std::vector<Kerning> kernings;
  std::int32_t ddsScaleW = 256, ddsScaleH = 256, ddsU1 = 0, ddsSize = 0;
  std::string payload;  // the texture's bytes after its 128-byte header
};

// The one-glyph, one-pair font of the descriptor's documented example.
TestFont ExampleFont();

// The same with 16 texture bytes, one DXT5 block of a 4 x 4 texture: TextureChunk at 116, the
// payload at 140, 160 bytes in all.
TestFont ExampleFontWithTexture();

// A 32-bit little-endian word.
std::string Le32(std::int32_t value);

// The container as it is written for this font: right tags, ddsChunkOffset, end marker.
std::string BuildContainer(const TestFont& font);

// The descriptor as unpacking writes it for this font.
std::string BuildDescriptor(const TestFont& font);

// A texture file: a 128-byte header of filler bytes (never looked at), then the payload.
std::string BuildTexture(const TestFont& font);

}  // namespace quib::test
