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

// A DDS header's fields, by the format's documented layout: magic, size, flags, height, width,
// pitch or linear size, depth, mip count, 11 reserved words, the pixel format (size, flags,
// fourCC, bit count, four masks), the caps and a reserved word.
struct TestDdsHeader {
  std::int32_t width = 4, height = 4;
  std::uint32_t flags = 0x1007;  // DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT
  std::uint32_t pitch_or_linear_size = 0;
  std::uint32_t mip_count = 0;
  std::uint32_t format_flags = 0x4;  // DDPF_FOURCC
  std::string four_cc = "DXT5";      // four bytes; zeros for pixels by masks
  std::uint32_t bits = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  std::uint32_t caps = 0x1000;           // DDSCAPS_TEXTURE
};

// Its 128 bytes.
std::string BuildDdsHeader(const TestDdsHeader& header);

// A texture file as unpacking writes it beside a descriptor: the DXT5 header with the font's
// dds scaleW and scaleH (flags DDSD_CAPS, DDSD_HEIGHT, DDSD_PITCH and DDSD_PIXELFORMAT, no caps),
// then the payload.
std::string BuildDdsTexture(const TestFont& font);

}  // namespace quib::test
