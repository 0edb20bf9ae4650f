#include "formats/picture/texture_codec.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "errors/errors.h"
#include "formats/messages.h"

namespace quib {

namespace {

// Best colour fit libsquish has; colours weighed by alpha, so that pixels no one sees cost
// nothing and the edges of glyphs get the precision.
constexpr int kBestFit = squish::kColourIterativeClusterFit | squish::kWeightColourByAlpha;
// Its fastest, for the blocks past the budget: the colours' principal line, its ends, the points
// between. Alpha is fitted alike by either.
constexpr int kRangeFit = squish::kColourRangeFit | squish::kWeightColourByAlpha;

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

std::size_t PixelBytes(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::size_t>(width) * height * 4;
}

constexpr std::size_t kBlockPixelBytes = kBlockSide * kBlockSide * 4;
// The largest block, DXT3's and DXT5's.
constexpr std::size_t kLargestBlockBytes = BlockBytes(BlockFormat::kDxt5);

// The budget of best fits, in units of BestFitWork: this much for each block along the side of a
// square of the picture's blocks (the square root of their count). An atlas's costly blocks are its
// glyphs' edges, which grow with the side of a texture whose glyphs grow with it; a budget that
// grew with the area would let noise take as many times an atlas's time as the atlas is large.
// Chosen by measurement (bench/run): render_atlas's coloured atlases of 512 to 4096 pixels spend
// under a third of it, the same glyphs over dark outlines (the costliest real atlas) at most 81%,
// and noise in every block, which spends it within its first twentieth, takes under four times a
// coloured atlas of its size.
constexpr std::uint64_t kBestFitWorkPerSideBlock = 20000;

// The largest whole number whose square is at most blocks: counted, so alike on every system.
std::uint64_t SideOfSquare(std::uint64_t blocks) {
  std::uint64_t side = 0;
  while ((side + 1) * (side + 1) <= blocks) ++side;
  return side;
}

// The estimated cost of a best fit of these pixels: libsquish's cluster fit tries every split of
// the block's n distinct colours (as its colour set counts them, the mask's pixels alone) into
// four ordered runs, (n + 1)(n + 2)(n + 3) / 6 of them, a few times over; its time follows that
// count within a factor of two (0.04 to 0.11 us each, measured over 2 to 16 colours, noise the
// dearest). A block of one colour has a fit of its own, at no cost worth counting.
std::uint64_t BestFitWork(const unsigned char* pixels, int mask) {
  std::uint64_t distinct = 0;
  for (std::size_t pixel = 0; pixel < kBlockSide * kBlockSide; ++pixel) {
    if ((mask >> pixel & 1) == 0) continue;
    bool seen = false;
    for (std::size_t earlier = 0; earlier < pixel && !seen; ++earlier) {
      seen = (mask >> earlier & 1) != 0 &&
             std::memcmp(pixels + earlier * 4, pixels + pixel * 4, 3) == 0;
    }
    if (!seen) ++distinct;
  }
  return distinct <= 1 ? 0 : (distinct + 1) * (distinct + 2) * (distinct + 3) / 6;
}

// Whether the earlier block decodes to the pixels of the picture where the mask has them.
bool DecodesTo(const unsigned char* earlier, BlockFormat format, const unsigned char* pixels,
               int mask) {
  unsigned char decoded[kBlockPixelBytes];
  squish::Decompress(decoded, earlier, SquishFormat(format));
  for (std::size_t pixel = 0; pixel < kBlockSide * kBlockSide; ++pixel) {
    if ((mask >> pixel & 1) != 0 && std::memcmp(decoded + pixel * 4, pixels + pixel * 4, 4) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

BlockEncoder::BlockEncoder(std::uint32_t width, std::uint32_t height, BlockFormat format)
    : width_(width),
      format_(format),
      best_fit_work_left_(
          SideOfSquare(BlockPayloadLength(width, height, format) / BlockBytes(format)) *
          kBestFitWorkPerSideBlock) {}

// A block is lossy, and the fit libsquish finds for the decoded block is often another block of
// the same or nearly the same pixels. A block that the encoder gives back from its own pixels
// makes the encoding its own fixed point: a picture compressed, decoded and compressed again gives
// back the same payload. So the encoder is run again on its output's pixels until it settles,
// which takes a round or two (a rendered atlas's blocks all settle within two, smooth gradients'
// within four); a block that has not settled after kRounds keeps the first, closest fit. The
// bound keeps the worst block, one that never settles, at five fits, each charged to the budget.
// Past the budget a block takes one range fit and no rounds: a range fit gives back its own
// decoded block (99% of noise's blocks settled at the first round), so the rounds would double
// the cost of what is left for next to nothing.
void BlockEncoder::EncodeStableBlock(const unsigned char* pixels, int mask, unsigned char* out) {
  const int format = SquishFormat(format_);
  const std::size_t block_bytes = BlockBytes(format_);
  if (best_fit_work_left_ == 0) {
    squish::CompressMasked(pixels, mask, out, format | kRangeFit);
    return;
  }
  constexpr int kRounds = 4;
  const auto fit = [&](const unsigned char* from, unsigned char* block) {
    best_fit_work_left_ -= std::min(best_fit_work_left_, BestFitWork(from, mask));
    squish::CompressMasked(from, mask, block, format | kBestFit);
  };
  unsigned char first[kLargestBlockBytes], current[kLargestBlockBytes], next[kLargestBlockBytes];
  unsigned char decoded[kBlockPixelBytes];
  fit(pixels, first);
  std::memcpy(current, first, block_bytes);
  for (int round = 0; round < kRounds; ++round) {
    squish::Decompress(decoded, current, format);
    fit(decoded, next);
    if (std::memcmp(next, current, block_bytes) == 0) {
      std::memcpy(out, current, block_bytes);
      return;
    }
    std::memcpy(current, next, block_bytes);
  }
  std::memcpy(out, first, block_bytes);
}

void BlockEncoder::EncodeBlockRow(std::span<const unsigned char> rows,
                                  std::span<const unsigned char> earlier,
                                  std::span<unsigned char> out) {
  const std::uint32_t width = width_;
  const std::size_t row_bytes = std::size_t{width} * 4;
  QUIB_ASSERT(width > 0 && rows.size() % row_bytes == 0);
  const std::size_t height = rows.size() / row_bytes;
  QUIB_ASSERT(height >= 1 && height <= kBlockSide);
  QUIB_ASSERT(out.size() == BlockRowBytes(width, format_));
  QUIB_ASSERT(earlier.empty() || earlier.size() == out.size());
  // Block by block in this thread: libsquish's whole-picture call runs OpenMP threads in Debian's
  // build and none in ours for Windows; the blocks are the same either way.
  unsigned char pixels[kBlockPixelBytes];
  // The last block encoded, to reuse for the same pixels: empty space and repeated patterns cost
  // one fit a row, not one a block.
  unsigned char last_pixels[kBlockPixelBytes];
  int last_mask = -1;
  const unsigned char* last_encoded = nullptr;
  const std::size_t block_bytes = BlockBytes(format_);
  for (std::size_t block = 0; block < out.size() / block_bytes; ++block) {
    const std::size_t x = block * kBlockSide;
    const std::size_t across = std::min<std::size_t>(kBlockSide, width - x);
    // Pixels past the picture's edges are left out of the mask, so out of the fit.
    std::memset(pixels, 0, sizeof pixels);
    int mask = 0;
    for (std::size_t row = 0; row < height; ++row) {
      std::memcpy(pixels + row * kBlockSide * 4, &rows[row * row_bytes + x * 4], across * 4);
      mask |= ((1 << across) - 1) << (row * kBlockSide);
    }
    unsigned char* encoded = &out[block * block_bytes];
    if (!earlier.empty() && DecodesTo(&earlier[block * block_bytes], format_, pixels, mask)) {
      std::memcpy(encoded, &earlier[block * block_bytes], block_bytes);
    } else if (mask == last_mask && std::memcmp(pixels, last_pixels, sizeof pixels) == 0) {
      std::memcpy(encoded, last_encoded, block_bytes);
    } else {
      EncodeStableBlock(pixels, mask, encoded);
      std::memcpy(last_pixels, pixels, sizeof pixels);
      last_mask = mask;
      last_encoded = encoded;
    }
  }
}

void CheckTextureSides(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kLargestPictureSide || height > kLargestPictureSide) {
    throw Exception(TextureSidesMessage(width, height, kLargestPictureSide));
  }
}

void CheckEncodableSize(std::uint32_t width, std::uint32_t height) {
  CheckTextureSides(width, height);
  if (width % kBlockSide != 0 || height % kBlockSide != 0) {
    throw Exception(NotWholeBlocksMessage(width, height));
  }
}

std::uint64_t BlockPayloadLength(std::uint32_t width, std::uint32_t height, BlockFormat format) {
  const std::uint64_t blocks = (std::uint64_t{width} + kBlockSide - 1) / kBlockSide *
                               ((std::uint64_t{height} + kBlockSide - 1) / kBlockSide);
  return blocks * BlockBytes(format);
}

void CheckPayloadLength(std::uint64_t available, std::uint64_t needed, std::uint32_t width,
                        std::uint32_t height, std::string_view format) {
  if (available < needed) {
    throw Exception(PayloadTooShortMessage(available, needed, width, height, format));
  }
}

std::size_t BlockRowBytes(std::uint32_t width, BlockFormat format) {
  return static_cast<std::size_t>(BlockPayloadLength(width, 1, format));
}

void DecodeBlock(const unsigned char* block, BlockFormat format, unsigned char* pixels) {
  squish::Decompress(pixels, block, SquishFormat(format));
}

void DecodeBlockRow(std::span<const unsigned char> blocks, std::uint32_t width, BlockFormat format,
                    std::span<unsigned char> rows) {
  const std::size_t row_bytes = std::size_t{width} * 4;
  QUIB_ASSERT(width > 0 && rows.size() % row_bytes == 0 &&
              blocks.size() == BlockRowBytes(width, format));
  const std::size_t height = rows.size() / row_bytes;
  QUIB_ASSERT(height >= 1 && height <= kBlockSide);
  const std::size_t block_bytes = BlockBytes(format);
  unsigned char pixels[kBlockPixelBytes];
  for (std::size_t block = 0; block < blocks.size() / block_bytes; ++block) {
    squish::Decompress(pixels, &blocks[block * block_bytes], SquishFormat(format));
    const std::size_t x = block * kBlockSide;
    const std::size_t across = std::min<std::size_t>(kBlockSide, width - x);
    for (std::size_t row = 0; row < height; ++row) {
      std::memcpy(&rows[row * row_bytes + x * 4], pixels + row * kBlockSide * 4, across * 4);
    }
  }
}

RgbaPicture DecodeTexturePayload(std::span<const unsigned char> payload, std::uint32_t width,
                                 std::uint32_t height, BlockFormat format) {
  CheckTextureSides(width, height);
  CheckPayloadLength(payload.size(), BlockPayloadLength(width, height, format), width, height);
  RgbaPicture picture{width, height, std::vector<unsigned char>(PixelBytes(width, height))};
  const std::size_t row_bytes = std::size_t{width} * 4;
  const std::size_t block_row_bytes = BlockRowBytes(width, format);
  for (std::uint32_t y = 0; y < height; y += kBlockSide) {
    const std::size_t rows = std::min<std::size_t>(kBlockSide, height - y);
    DecodeBlockRow(payload.subspan(y / kBlockSide * block_row_bytes, block_row_bytes), width,
                   format, std::span(picture.pixels).subspan(y * row_bytes, rows * row_bytes));
  }
  return picture;
}

std::vector<unsigned char> EncodeDxt5Payload(const RgbaPicture& picture) {
  CheckTextureSides(picture.width, picture.height);
  QUIB_ASSERT(picture.pixels.size() == PixelBytes(picture.width, picture.height));
  std::vector<unsigned char> payload(
      BlockPayloadLength(picture.width, picture.height, BlockFormat::kDxt5));
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  const std::size_t block_row_bytes = BlockRowBytes(picture.width, BlockFormat::kDxt5);
  BlockEncoder encoder(picture.width, picture.height);
  for (std::uint32_t y = 0; y < picture.height; y += kBlockSide) {
    const std::size_t rows = std::min<std::size_t>(kBlockSide, picture.height - y);
    encoder.EncodeBlockRow(
        std::span(picture.pixels).subspan(y * row_bytes, rows * row_bytes), {},
        std::span(payload).subspan(y / kBlockSide * block_row_bytes, block_row_bytes));
  }
  return payload;
}

}  // namespace quib
