#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/picture/png_picture.h"

namespace quib {

// The block-compressed forms a texture's payload may take. Containers hold DXT5; a user's own
// texture may be DXT1 or DXT3.
enum class BlockFormat { kDxt1, kDxt3, kDxt5 };

// A block covers this many pixels each way; a row of blocks, this many rows of the picture.
inline constexpr std::uint32_t kBlockSide = 4;

// The bytes of the largest level of a width x height texture in this format (blocks of 4 x 4
// pixels, parts of a block counting as a whole one).
std::uint64_t BlockPayloadLength(std::uint32_t width, std::uint32_t height, BlockFormat format);

// Throws Exception when a side is 0 or larger than kLargestPictureSide.
void CheckTextureSides(std::uint32_t width, std::uint32_t height);

// Throws Exception ("Error - Texture payload of N bytes is too short ...") when available bytes
// are fewer than the needed of a width x height texture; format, when given, names how it is
// stored.
void CheckPayloadLength(std::uint64_t available, std::uint64_t needed, std::uint32_t width,
                        std::uint32_t height, std::string_view format = {});

// A block's bytes: DXT1 holds colour alone, DXT3 and DXT5 add as much again for alpha.
constexpr std::size_t BlockBytes(BlockFormat format) {
  return format == BlockFormat::kDxt1 ? 8 : 16;
}

// The bytes of one row of blocks of a texture width pixels wide in this format.
std::size_t BlockRowBytes(std::uint32_t width, BlockFormat format);

// One row of blocks (BlockRowBytes(width, format) bytes) as rows.size() / (width * 4) rows of
// RGBA, 1 to 4: the same pixels as DecodeTexturePayload gives for them.
void DecodeBlockRow(std::span<const unsigned char> blocks, std::uint32_t width, BlockFormat format,
                    std::span<unsigned char> rows);

// Throws Exception unless the size is one of whole blocks: CheckTextureSides, and each side a
// multiple of 4 (fonts make their textures so).
void CheckEncodableSize(std::uint32_t width, std::uint32_t height);

// One block's 16 pixels as RGBA, row after row: 64 bytes into pixels.
void DecodeBlock(const unsigned char* block, BlockFormat format, unsigned char* pixels);

// The largest level of the texture as RGBA; a payload may go on with smaller levels, which are
// not read. Throws Exception when the sides are 0 or larger than kLargestPictureSide, or when the
// payload is shorter than the level.
RgbaPicture DecodeTexturePayload(std::span<const unsigned char> payload, std::uint32_t width,
                                 std::uint32_t height, BlockFormat format = BlockFormat::kDxt5);

// Compresses one picture to blocks (DXT5, or DXT1 or DXT3 for a texture stored so), a row of 4 x 4
// blocks at a time, top to bottom, at the library's best quality with the colours weighed by alpha
// (a glyph's edge lives in its alpha), within a bound of work fixed by the picture's size. A best
// colour fit costs about the cube of the block's distinct colours, so a block of noise costs
// dozens of times an atlas's; each fit is charged an estimate of its cost, counted, never timed
// (the same bytes on every system and every run), against a budget that real atlases never spend.
// Blocks past it are fitted by the library's fastest fit instead: a picture of noise takes a few
// times what an atlas of its size takes, and gives up colour precision where nobody could tell.
class BlockEncoder {
 public:
  BlockEncoder(std::uint32_t width, std::uint32_t height, BlockFormat format = BlockFormat::kDxt5);

  // The next row of blocks. rows holds its 1 to 4 rows of the picture, width * 4 bytes each of
  // RGBA (fewer than 4 only at the bottom of a picture whose height is not a multiple of 4);
  // pixels past the picture's right or bottom edge are left out of the fit, and decode to
  // whatever the block gives them. earlier, when not empty, is the same row of blocks of an
  // earlier texture of this size and format (BlockRowBytes(width, format) bytes): each of its
  // blocks whose pixels decode to the picture's is kept as it is, bit for bit, whatever encoder
  // made it, at no cost. The others are encoded again, stable within a bound: encoding the
  // decoded row again mostly gives the same bytes. out takes as many.
  void EncodeBlockRow(std::span<const unsigned char> rows, std::span<const unsigned char> earlier,
                      std::span<unsigned char> out);

  // Whether the budget is spent, so that the blocks from here on are fitted by range.
  bool BestFitBudgetSpent() const { return best_fit_work_left_ == 0; }

 private:
  void EncodeStableBlock(const unsigned char* pixels, int mask, unsigned char* out);

  std::uint32_t width_;
  BlockFormat format_;
  std::uint64_t best_fit_work_left_;
};

// A whole picture as the DXT5 payload of a texture of its size, one level, a row of blocks at a
// time (BlockEncoder). Throws Exception when a side is 0 or larger than
// kLargestPictureSide.
std::vector<unsigned char> EncodeDxt5Payload(const RgbaPicture& picture);

}  // namespace quib
