#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/rgba_picture.h"

namespace quib {

// The block-compressed forms a texture's payload may take. Containers hold DXT5; a user's own
// texture may be DXT1 or DXT3.
enum class BlockFormat { kDxt1, kDxt3, kDxt5 };

// The bytes of the largest level of a width x height texture in this format (blocks of 4 x 4
// pixels, parts of a block counting as a whole one).
std::uint64_t BlockPayloadLength(std::uint32_t width, std::uint32_t height, BlockFormat format);

// Throws Exception when a side is 0 or larger than kLargestPictureSide.
void CheckTextureSides(std::uint32_t width, std::uint32_t height);

// Throws Exception when a picture of this size cannot be encoded: CheckTextureSides, and each
// side a multiple of 4.
void CheckEncodableSize(std::uint32_t width, std::uint32_t height);

// The largest level of the texture as RGBA; a payload may go on with smaller levels, which are
// not read. Throws Exception when the sides are 0 or larger than kLargestPictureSide, or when the
// payload is shorter than the level.
RgbaPicture DecodeTexturePayload(std::span<const unsigned char> payload, std::uint32_t width,
                                 std::uint32_t height, BlockFormat format = BlockFormat::kDxt5);

// The picture as the DXT5 payload of a texture of its size, one level, at the library's best
// quality with the colours weighed by alpha (a glyph's edge lives in its alpha). Stable: encoding
// the decoded payload again gives the same bytes, so a picture can go round through an editor
// without its untouched blocks changing. Throws Exception when a side is not a multiple of 4 or
// is larger than kLargestPictureSide.
std::vector<unsigned char> EncodeDxt5Payload(const RgbaPicture& picture);

}  // namespace quib
