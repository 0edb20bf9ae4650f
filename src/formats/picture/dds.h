#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"

namespace quib {

// Every texture starts with a 128-byte DDS header. Packing drops it unread; unpacking writes a
// fixed one, where only the width and the height vary.
inline constexpr std::size_t kDdsHeaderSize = 128;

std::array<unsigned char, kDdsHeaderSize> MakeDdsHeader(std::int32_t width, std::int32_t height);

// What a DDS file's header says of its largest level: its size and how its pixels are stored.
// The header is read by its fields whatever its flags claim, as the textures our containers
// unpack to lack DDSD_WIDTH.
struct DdsTextureLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool compressed = true;
  BlockFormat blocks = BlockFormat::kDxt5;  // when compressed
  std::array<std::uint32_t, 4> masks{};     // when not: red, green, blue, alpha of 32 bits
  std::uint64_t PayloadLength() const;      // of the largest level
};

// Throws Exception for what is not a DDS header, or stores its pixels in a way other than DXT1,
// DXT3, DXT5 or 32 bits a pixel (RGB with or without alpha).
DdsTextureLayout ReadDdsLayout(std::span<const unsigned char, kDdsHeaderSize> header);

// The largest level as RGBA. Throws Exception when the payload is shorter than it.
RgbaPicture DecodeDdsPayload(const DdsTextureLayout& layout,
                             std::span<const unsigned char> payload);

// One row of a texture of 32 bits a pixel (layout.compressed false), width * 4 bytes, as RGBA.
void DecodeMaskedRow(const DdsTextureLayout& layout, std::span<const unsigned char> row,
                     std::span<unsigned char> rgba);

}  // namespace quib
