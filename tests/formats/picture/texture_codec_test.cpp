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

double AlphaPsnr(const RgbaPicture& a, const RgbaPicture& b) {
  double squares = 0;
  for (std::size_t i = 3; i < a.pixels.size(); i += 4) {
    const double d = double(a.pixels[i]) - b.pixels[i];
    squares += d * d;
  }
  const double mean = squares / (a.pixels.size() / 4);
  return 10 * std::log10(255.0 * 255.0 / mean);
}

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
    EncodeDxt5BlockRow(rows, width, earlier, out);
    EXPECT_EQ(out, earlier);

    rows[(width + 5) * 4 + 3] ^= 0x80;  // the alpha of (5, 1), in the second block
    EncodeDxt5BlockRow(rows, width, earlier, out);
    for (std::size_t block = 0; block < 4; ++block) {
      const bool same = std::equal(out.begin() + block * 16, out.begin() + block * 16 + 16,
                                   earlier.begin() + block * 16);
      EXPECT_EQ(same, block != 1) << "block " << block;
    }
    // Without the earlier blocks, the six-level blocks are encoded again: not kept as they are.
    EncodeDxt5BlockRow(rows, width, {}, out);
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
