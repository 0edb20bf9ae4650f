#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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
  // The levels the header counts, the largest included (DDSD_MIPMAPCOUNT); 0 when it counts none.
  std::uint32_t mip_count = 0;

  std::uint64_t PayloadLength() const;  // of the largest level
  // The bytes of a level of width x height stored this way.
  std::uint64_t LevelLength(std::uint32_t level_width, std::uint32_t level_height) const;
  // Whether a pixel's alpha is stored: DXT1's one bit, DXT3's and DXT5's, or an alpha mask.
  bool HasAlpha() const { return compressed || masks[3] != 0; }
  // "DXT1", "DXT3", "DXT5", "32-bit RGBA" or "32-bit RGB", as messages name the format.
  std::string FormatName() const;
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

// The reverse: a row of RGBA (rgba.size() / 4 pixels) as 32-bit pixels into row, each channel
// rounded to its mask's bits; bits outside the masks are 0. earlier, when not empty, is the same
// row of an earlier texture stored this way, as wide or narrower (a texture that grew): each of
// its pixels that decodes to the one given keeps its four bytes, whatever its other bits hold.
void EncodeMaskedRow(const DdsTextureLayout& layout, std::span<const unsigned char> rgba,
                     std::span<const unsigned char> earlier, std::span<unsigned char> row);

// The header of a texture stored as header's, grown to width x height with levels levels: the
// same bytes but for its size, its count of levels when it gives one, and its pitch or linear size
// when that was the old size's (0, as in unpacking's header, stays 0). old is header's layout.
std::array<unsigned char, kDdsHeaderSize> ResizedDdsHeader(
    std::span<const unsigned char, kDdsHeaderSize> header, const DdsTextureLayout& old,
    std::uint32_t width, std::uint32_t height, std::uint32_t levels);

}  // namespace quib
