#include "formats/texture_codec.h"

#include <squish.h>

#include <cstring>
#include <string>

#include "errors/errors.h"

namespace quib {

namespace {

constexpr std::uint64_t kBlockSide = 4;

// Best colour fit libsquish has; colours weighed by alpha, so that pixels no one sees cost
// nothing and the edges of glyphs get the precision.
constexpr int kEncodeFlags =
    squish::kDxt5 | squish::kColourIterativeClusterFit | squish::kWeightColourByAlpha;

int SquishFormat(BlockFormat format) {
  switch (format) {
    case BlockFormat::kDxt1:
      return squish::kDxt1;
    case BlockFormat::kDxt3:
      return squish::kDxt3;
    case BlockFormat::kDxt5:
      break;
  }
  return squish::kDxt5;
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::size_t PixelBytes(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::size_t>(width) * height * 4;
}

constexpr std::size_t kBlockPixelBytes = kBlockSide * kBlockSide * 4;

// The pixels of one 4 x 4 block, as libsquish reads and writes them.
void CopyBlock(const unsigned char* image, std::uint32_t width, std::uint64_t block,
               unsigned char* out) {
  const std::uint64_t blocks_across = width / kBlockSide;
  const std::uint64_t x = block % blocks_across * kBlockSide;
  const std::uint64_t y = block / blocks_across * kBlockSide;
  for (std::uint64_t row = 0; row < kBlockSide; ++row) {
    std::memcpy(out + row * kBlockSide * 4, image + ((y + row) * width + x) * 4, kBlockSide * 4);
  }
}

// A block is lossy, and the fit libsquish finds for the decoded block is often another block of
// the same or nearly the same pixels. A block that the encoder gives back from its own pixels
// makes the encoding its own fixed point: a picture unpacked and packed again untouched gives
// back the same payload. So the encoder is run again on its output's pixels until it settles,
// which takes a round or two; a block that does not settle keeps the first, closest fit.
void EncodeStableBlock(const unsigned char* pixels, unsigned char* out) {
  constexpr int kRounds = 8;
  unsigned char first[16], current[16], next[16], decoded[kBlockPixelBytes];
  squish::Compress(pixels, first, kEncodeFlags);
  std::memcpy(current, first, sizeof current);
  for (int round = 0; round < kRounds; ++round) {
    squish::Decompress(decoded, current, kEncodeFlags);
    squish::Compress(decoded, next, kEncodeFlags);
    if (std::memcmp(next, current, sizeof next) == 0) {
      std::memcpy(out, current, sizeof current);
      return;
    }
    std::memcpy(current, next, sizeof current);
  }
  std::memcpy(out, first, sizeof first);
}

}  // namespace

void CheckTextureSides(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kLargestPictureSide || height > kLargestPictureSide) {
    throw Exception("Error - Texture size " + SizeText(width, height) + " is not 1 to " +
                    std::to_string(kLargestPictureSide) + " pixels a side");
  }
}

void CheckEncodableSize(std::uint32_t width, std::uint32_t height) {
  CheckTextureSides(width, height);
  if (width % kBlockSide != 0 || height % kBlockSide != 0) {
    throw Exception("Error - Picture size " + SizeText(width, height) +
                    " is not a multiple of 4 both ways, as a DXT5 texture's must be");
  }
}

std::uint64_t BlockPayloadLength(std::uint32_t width, std::uint32_t height, BlockFormat format) {
  const std::uint64_t blocks =
      (width + kBlockSide - 1) / kBlockSide * ((height + kBlockSide - 1) / kBlockSide);
  return blocks * (format == BlockFormat::kDxt1 ? 8 : 16);
}

RgbaPicture DecodeTexturePayload(std::span<const unsigned char> payload, std::uint32_t width,
                                 std::uint32_t height, BlockFormat format) {
  CheckTextureSides(width, height);
  const std::uint64_t needed = BlockPayloadLength(width, height, format);
  if (payload.size() < needed) {
    throw Exception("Error - Texture payload of " + std::to_string(payload.size()) +
                    " bytes is too short for a texture of " + SizeText(width, height) +
                    ", which needs " + std::to_string(needed));
  }
  RgbaPicture picture{width, height, std::vector<unsigned char>(PixelBytes(width, height))};
  squish::DecompressImage(picture.pixels.data(), static_cast<int>(width), static_cast<int>(height),
                          payload.data(), SquishFormat(format));
  return picture;
}

std::vector<unsigned char> EncodeDxt5Payload(const RgbaPicture& picture) {
  const std::uint32_t width = picture.width;
  const std::uint32_t height = picture.height;
  CheckEncodableSize(width, height);
  QUIB_ASSERT(picture.pixels.size() == PixelBytes(width, height));
  constexpr std::size_t kBlockBytes = 16;
  std::vector<unsigned char> payload(BlockPayloadLength(width, height, BlockFormat::kDxt5));
  // Block by block in this thread: libsquish's whole-picture call runs OpenMP threads in Debian's
  // build and none in ours for Windows; the blocks are the same either way.
  unsigned char pixels[kBlockPixelBytes];
  for (std::uint64_t block = 0; block < payload.size() / kBlockBytes; ++block) {
    CopyBlock(picture.pixels.data(), width, block, pixels);
    EncodeStableBlock(pixels, &payload[block * kBlockBytes]);
  }
  return payload;
}

}  // namespace quib
