#include "formats/picture/texture_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "support/failure_message.h"
#include "support/test_picture.h"

namespace quib {
namespace {

using test::TestPicture;

// The PSNR of channels first to last (0 red to 3 alpha) of two pictures of one size.
double Psnr(const RgbaPicture& a, const RgbaPicture& b, std::size_t first, std::size_t last) {
  double squares = 0;
  for (std::size_t pixel = 0; pixel < a.pixels.size(); pixel += 4) {
    for (std::size_t channel = first; channel <= last; ++channel) {
      const double d = double(a.pixels[pixel + channel]) - b.pixels[pixel + channel];
      squares += d * d;
    }
  }
  const double mean = squares / (a.pixels.size() / 4 * (last - first + 1));
  return 10 * std::log10(255.0 * 255.0 / mean);
}

double AlphaPsnr(const RgbaPicture& a, const RgbaPicture& b) { return Psnr(a, b, 3, 3); }
double ColourPsnr(const RgbaPicture& a, const RgbaPicture& b) { return Psnr(a, b, 0, 2); }

// One DXT5 block by the format's own layout: alpha endpoints and 3-bit indices, then two RGB565
// colours and 2-bit indices.
TEST(TextureCodec, DecodesABlockAsTheFormatLaysItOut) {
  const std::vector<unsigned char> block = {0xFF, 0x00,  // alpha 255 and 0: eight-value mode
                                            0x49, 0x92, 0x24, 0x49,
                                            0x92, 0x24,               // every index 1: alpha 0
                                            0x00, 0xF8,               // red
                                            0x1F, 0x00,               // blue
                                            0x55, 0x55, 0x55, 0x55};  // every index 1: blue
  const RgbaPicture picture = DecodeTexturePayload(block, 4, 4);
  ASSERT_EQ(picture.pixels.size(), 64u);
  for (std::size_t i = 0; i < 64; i += 4) {
    EXPECT_EQ(picture.pixels[i + 0], 0);
    EXPECT_EQ(picture.pixels[i + 1], 0);
    EXPECT_EQ(picture.pixels[i + 2], 255);
    EXPECT_EQ(picture.pixels[i + 3], 0);
  }
}

// The real atlas's bar (40 dB) is checked on one (tests/cli/real_atlas_test.sh); this picture is
// all edges, every 16 pixels.
TEST(TextureCodec, EncodesOneByteAPixelCloseToThePicture) {
  const RgbaPicture picture = TestPicture(64, 32);
  const std::vector<unsigned char> payload = EncodeDxt5Payload(picture);
  EXPECT_EQ(payload.size(), 64u * 32u);
  const RgbaPicture decoded = DecodeTexturePayload(payload, 64, 32);
  EXPECT_GE(AlphaPsnr(picture, decoded), 35.0);
}

// Unpacking to a picture and packing the untouched picture again must give the same container.
TEST(TextureCodec, EncodingTheDecodedPayloadGivesItBack) {
  const std::vector<unsigned char> payload = EncodeDxt5Payload(TestPicture(128, 64));
  EXPECT_EQ(EncodeDxt5Payload(DecodeTexturePayload(payload, 128, 64)), payload);
}

// A payload that goes on with smaller levels, and a size that is not whole blocks.
TEST(TextureCodec, DecodesTheLargestLevelOfAnyPayloadLongEnough) {
  const std::vector<unsigned char> payload = EncodeDxt5Payload(TestPicture(8, 8));
  std::vector<unsigned char> with_levels = payload;
  with_levels.resize(payload.size() + 16 + 16, 0xAB);
  EXPECT_EQ(DecodeTexturePayload(with_levels, 8, 8).pixels,
            DecodeTexturePayload(payload, 8, 8).pixels);
  const RgbaPicture part = DecodeTexturePayload(payload, 6, 5);
  EXPECT_EQ(part.pixels.size(), 6u * 5u * 4u);
  EXPECT_EQ(BlockPayloadLength(6, 5, BlockFormat::kDxt5), 64u);
  EXPECT_EQ(BlockPayloadLength(6, 5, BlockFormat::kDxt1), 32u);
}

// DXT5 blocks as another encoder may write them: the alpha endpoints in the six-level mode
// (alpha0 <= alpha1, indices 6 and 7 standing for 0 and 255), which this encoder never chooses,
// and colour endpoints and indices from a seed.
std::vector<unsigned char> SixLevelBlocks(std::size_t count) {
  std::vector<unsigned char> blocks;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (std::size_t block = 0; block < count; ++block) {
    const unsigned char a = next(), b = next();
    blocks.push_back(std::min(a, b));
    blocks.push_back(std::max(a, b));
    for (int i = 0; i < 14; ++i) blocks.push_back(next());
  }
  return blocks;
}

// The pixels of width x height, four rows of them (or fewer), of a row of blocks.
std::vector<unsigned char> RowOfBlocks(std::span<const unsigned char> blocks, std::uint32_t width,
                                       std::uint32_t height) {
  return DecodeTexturePayload(blocks, width, height).pixels;
}

// Blocks whose pixels are unchanged are kept bit for bit, whatever made them; a changed pixel has
// its block alone encoded again. At the picture's edges only the pixels inside count.
TEST(TextureCodec, AnEarlierTextureLendsTheBlocksWhosePixelsAreUnchanged) {
  for (const auto& [width, height] : {std::pair{16u, 4u}, std::pair{14u, 3u}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::vector<unsigned char> earlier = SixLevelBlocks(4);
    std::vector<unsigned char> rows = RowOfBlocks(earlier, width, height);
    std::vector<unsigned char> out(BlockRowBytes(width, BlockFormat::kDxt5));
    BlockEncoder(width, height).EncodeBlockRow(rows, earlier, out);
    EXPECT_EQ(out, earlier);

    rows[(width + 5) * 4 + 3] ^= 0x80;  // the alpha of (5, 1), in the second block
    BlockEncoder(width, height).EncodeBlockRow(rows, earlier, out);
    for (std::size_t block = 0; block < 4; ++block) {
      const bool same = std::equal(out.begin() + block * 16, out.begin() + block * 16 + 16,
                                   earlier.begin() + block * 16);
      EXPECT_EQ(same, block != 1) << "block " << block;
    }
    // Without the earlier blocks, the six-level blocks are encoded again: not kept as they are.
    BlockEncoder(width, height).EncodeBlockRow(rows, {}, out);
    EXPECT_NE(out, earlier);
  }
}

// A side that is not a multiple of 4: the last blocks are encoded from the pixels inside, as a
// texture of that size holds them, and decode back close to them.
TEST(TextureCodec, EncodesPicturesOfPartBlocks) {
  for (const auto& [width, height] : {std::pair{6u, 6u}, std::pair{5u, 3u}, std::pair{1u, 1u}}) {
    const RgbaPicture picture = TestPicture(width, height);
    const std::vector<unsigned char> payload = EncodeDxt5Payload(picture);
    EXPECT_EQ(payload.size(), BlockPayloadLength(width, height, BlockFormat::kDxt5));
    const RgbaPicture decoded = DecodeTexturePayload(payload, width, height);
    EXPECT_GE(AlphaPsnr(picture, decoded), 35.0) << width << " x " << height;
    EXPECT_EQ(EncodeDxt5Payload(decoded), payload) << width << " x " << height;
  }
}

// Sixteen colours and alphas on a line in every block, each block's line its own: the costliest
// blocks for the best fit that still decode close to their pixels.
RgbaPicture BlockGradients(std::uint32_t width, std::uint32_t height) {
  RgbaPicture picture{width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
  std::uint32_t seed = 2024;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % below);
  };
  for (std::uint32_t by = 0; by < height; by += 4) {
    for (std::uint32_t bx = 0; bx < width; bx += 4) {
      int start[4], step[4];
      for (int channel = 0; channel < 4; ++channel) {
        start[channel] = next(128);
        step[channel] = 1 + next(8);
      }
      for (std::uint32_t i = 0; i < 16; ++i) {
        unsigned char* pixel =
            &picture.pixels[((std::size_t{by} + i / 4) * width + bx + i % 4) * 4];
        for (int channel = 0; channel < 4; ++channel) {
          pixel[channel] = static_cast<unsigned char>(start[channel] + step[channel] * int(i));
        }
      }
    }
  }
  return picture;
}

// The payload of a picture's rows first to first + count, as a picture of its own.
std::vector<unsigned char> EncodeRows(const RgbaPicture& picture, std::uint32_t first,
                                      std::uint32_t count) {
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  RgbaPicture part{picture.width, count, {}};
  part.pixels.assign(
      picture.pixels.begin() + static_cast<std::ptrdiff_t>(first * row_bytes),
      picture.pixels.begin() + static_cast<std::ptrdiff_t>((first + count) * row_bytes));
  return EncodeDxt5Payload(part);
}

// A picture whose blocks cost more best fitting than its size allows: the encoder spends its
// budget on the first rows and fits the rest by range. The bound holds across the rows of one
// picture (the first rows are as their own picture would have them, the last are not), the bytes
// are the same at every run, and the texture decodes close to the picture and lends back every
// block when the decoded picture is encoded over it.
TEST(TextureCodec, APictureBeyondTheBudgetEncodesCloseToItsPixelsAndAlike) {
  constexpr std::uint32_t kSide = 256;
  const RgbaPicture picture = BlockGradients(kSide, kSide);
  const std::size_t row_bytes = std::size_t{kSide} * 4;
  const std::size_t block_row_bytes = BlockRowBytes(kSide, BlockFormat::kDxt5);
  std::vector<unsigned char> payload(BlockPayloadLength(kSide, kSide, BlockFormat::kDxt5));
  BlockEncoder encoder(kSide, kSide);
  EXPECT_FALSE(encoder.BestFitBudgetSpent());
  for (std::uint32_t y = 0; y < kSide; y += kBlockSide) {
    encoder.EncodeBlockRow(std::span(picture.pixels).subspan(y * row_bytes, 4 * row_bytes), {},
                           std::span(payload).subspan(y / 4 * block_row_bytes, block_row_bytes));
  }
  EXPECT_TRUE(encoder.BestFitBudgetSpent());
  EXPECT_EQ(EncodeDxt5Payload(picture), payload);

  const std::vector<unsigned char> top = EncodeRows(picture, 0, 16);
  EXPECT_TRUE(std::equal(top.begin(), top.end(), payload.begin()));
  const std::vector<unsigned char> bottom = EncodeRows(picture, kSide - 16, 16);
  EXPECT_FALSE(std::equal(bottom.begin(), bottom.end(), payload.end() - bottom.size()));

  const RgbaPicture decoded = DecodeTexturePayload(payload, kSide, kSide);
  EXPECT_GE(AlphaPsnr(picture, decoded), 35.0);
  EXPECT_GE(ColourPsnr(picture, decoded), 28.0);
  std::vector<unsigned char> again(payload.size());
  BlockEncoder over_earlier(kSide, kSide);
  for (std::uint32_t y = 0; y < kSide; y += kBlockSide) {
    over_earlier.EncodeBlockRow(
        std::span(decoded.pixels).subspan(y * row_bytes, 4 * row_bytes),
        std::span(payload).subspan(y / 4 * block_row_bytes, block_row_bytes),
        std::span(again).subspan(y / 4 * block_row_bytes, block_row_bytes));
  }
  EXPECT_EQ(again, payload);
}

TEST(TextureCodec, RefusesWhatCannotBeATexture) {
  struct Case {
    std::uint32_t width, height;
    std::size_t payload;
    const char* message;
  };
  const Case cases[] = {
      {0, 4, 16, "Error - Texture size 0 x 4 is not 1 to 16384 pixels a side"},
      {16388, 4, 16388 * 4, "Error - Texture size 16388 x 4 is not 1 to 16384 pixels a side"},
      {8, 8, 63,
       "Error - Texture payload of 63 bytes is too short for a texture of 8 x 8, which needs 64"},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> payload(c.payload);
    EXPECT_EQ(test::FailureMessageOf([&] { DecodeTexturePayload(payload, c.width, c.height); }),
              c.message)
        << c.width << " x " << c.height;
  }
  // Fonts make their textures of whole blocks.
  EXPECT_EQ(
      test::FailureMessageOf([] { CheckEncodableSize(6, 8); }),
      "Error - Picture size 6 x 8 is not a multiple of 4 both ways, as a DXT5 texture's must be");
}

}  // namespace
}  // namespace quib
