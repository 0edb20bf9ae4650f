// A texture's smaller levels: their sizes, the filters that make them, and telling which filter
// made a chain.
#include "formats/picture/texture_levels.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "formats/picture/texture_codec.h"
#include "support/test_picture.h"

namespace quib {
namespace {

using Pixel = std::array<unsigned char, 4>;

RgbaPicture PictureOf(std::uint32_t width, std::uint32_t height, const std::vector<Pixel>& pixels) {
  RgbaPicture picture{width, height, {}};
  for (const Pixel& pixel : pixels)
    picture.pixels.insert(picture.pixels.end(), pixel.begin(), pixel.end());
  return picture;
}

std::vector<Pixel> PixelsOf(const RgbaPicture& picture) {
  std::vector<Pixel> pixels(picture.pixels.size() / 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::copy_n(&picture.pixels[i * 4], 4, pixels[i].begin());
  }
  return pixels;
}

TEST(TextureLevels, HalveEachSideRoundingDownToOneByOne) {
  struct Case {
    std::uint32_t width, height;
    std::vector<LevelSize> sizes;  // the full chain
  };
  const Case cases[] = {
      {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
      {1, 1, {{1, 1}}},
      {20, 12, {{20, 12}, {10, 6}, {5, 3}, {2, 1}, {1, 1}}},
      {256,
       512,
       {{256, 512},
        {128, 256},
        {64, 128},
        {32, 64},
        {16, 32},
        {8, 16},
        {4, 8},
        {2, 4},
        {1, 2},
        {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_EQ(FullChainLevels(c.width, c.height), c.sizes.size());
    for (std::uint32_t level = 0; level < c.sizes.size(); ++level) {
      const LevelSize size = SizeOfLevel(c.width, c.height, level);
      EXPECT_EQ(size.width, c.sizes[level].width) << "level " << level;
      EXPECT_EQ(size.height, c.sizes[level].height) << "level " << level;
    }
  }
  EXPECT_EQ(FullChainLevels(4096, 4096), 13u);
  EXPECT_EQ(FullChainLevels(16384, 4), 15u);
}

// Each filter's pixels worked out by hand: a mean over 2 x 2, a tent weighing 1 3 3 1 each way
// (clamped at the edges), the top left pixel; colours weighed by alpha, so the invisible blue
// beside the red tints nothing.
TEST(TextureLevels, EachFilterMakesThePixelsWorkedOutByHand) {
  const RgbaPicture above = PictureOf(4, 2,
                                      {{200, 0, 0, 255},
                                       {0, 0, 0, 0},
                                       {10, 20, 30, 255},
                                       {10, 20, 30, 255},
                                       {100, 0, 0, 255},
                                       {0, 0, 200, 0},
                                       {10, 20, 30, 255},
                                       {50, 60, 70, 127}});
  struct Case {
    LevelFilter filter;
    std::vector<Pixel> below;
  };
  const Case cases[] = {
      {LevelFilter::kBox, {{150, 0, 0, 128}, {16, 26, 36, 223}}},
      {LevelFilter::kTriangle, {{122, 4, 6, 159}, {17, 27, 37, 191}}},
      {LevelFilter::kPoint, {{200, 0, 0, 255}, {10, 20, 30, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LevelFilterName(c.filter));
    const RgbaPicture below = ReduceLevel(above, c.filter);
    EXPECT_EQ(below.width, 2u);
    EXPECT_EQ(below.height, 1u);
    EXPECT_EQ(PixelsOf(below), c.below);
  }
  // Where nothing is visible, the colours' plain mean; a side of 1 stays 1.
  const RgbaPicture transparent =
      PictureOf(2, 2, {{10, 20, 30, 0}, {30, 40, 50, 0}, {50, 60, 70, 0}, {70, 80, 90, 0}});
  EXPECT_EQ(PixelsOf(ReduceLevel(transparent, LevelFilter::kBox)),
            (std::vector<Pixel>{{40, 50, 60, 0}}));
  const RgbaPicture column = PictureOf(1, 2, {{0, 0, 0, 255}, {100, 100, 100, 255}});
  EXPECT_EQ(PixelsOf(ReduceLevel(column, LevelFilter::kBox)),
            (std::vector<Pixel>{{50, 50, 50, 255}}));
  EXPECT_EQ(PixelsOf(ReduceLevel(column, LevelFilter::kTriangle)),
            (std::vector<Pixel>{{50, 50, 50, 255}}));
  EXPECT_EQ(PixelsOf(ReduceLevel(column, LevelFilter::kPoint)),
            (std::vector<Pixel>{{0, 0, 0, 255}}));
}

TEST(TextureLevels, AFilterReadsTheSourcePixelsItsWeightsCover) {
  struct Case {
    LevelFilter filter;
    std::uint32_t index, side, first, last;
  };
  const Case cases[] = {
      {LevelFilter::kBox, 3, 8, 6, 7},      {LevelFilter::kBox, 0, 1, 0, 0},
      {LevelFilter::kBox, 1, 5, 2, 3},      {LevelFilter::kTriangle, 0, 8, 0, 2},
      {LevelFilter::kTriangle, 1, 8, 1, 4}, {LevelFilter::kTriangle, 3, 8, 5, 7},
      {LevelFilter::kPoint, 3, 8, 6, 6},
  };
  for (const Case& c : cases) {
    const SourceRange range = SourceRangeOf(c.filter, c.index, c.side);
    EXPECT_EQ(range.first, c.first) << LevelFilterName(c.filter) << " " << c.index;
    EXPECT_EQ(range.last, c.last) << LevelFilterName(c.filter) << " " << c.index;
  }
}

// The chain below a picture made by a filter, each level stored as DXT5 and decoded as a game
// reads it, so the filter must be told through compression's own differences.
std::vector<RgbaPicture> CompressedChain(RgbaPicture level, LevelFilter filter) {
  std::vector<RgbaPicture> chain;
  while (level.width > 1 || level.height > 1) {
    level = ReduceLevel(level, filter);
    chain.push_back(DecodeTexturePayload(EncodeDxt5Payload(level), level.width, level.height));
  }
  return chain;
}

TEST(TextureLevels, TellsTheFilterThatMadeAChainThroughItsCompression) {
  for (const LevelFilter filter :
       {LevelFilter::kBox, LevelFilter::kTriangle, LevelFilter::kPoint}) {
    for (const auto& [width, height] : {std::pair{256u, 256u}, std::pair{128u, 32u}}) {
      SCOPED_TRACE(std::string(LevelFilterName(filter)) + " " + std::to_string(width) + " x " +
                   std::to_string(height));
      const std::vector<RgbaPicture> chain =
          CompressedChain(test::TestPicture(width, height), filter);
      ASSERT_GE(chain.size(), 2u);
      EXPECT_EQ(TellLevelFilter(chain), filter);
    }
  }
}

TEST(TextureLevels, TellsNoFilterWhenThePixelsDoNot) {
  EXPECT_EQ(TellLevelFilter({}), std::nullopt);
  EXPECT_EQ(TellLevelFilter({test::TestPicture(8, 8)}), std::nullopt) << "a single level";
  // Every level the same colour: every filter makes it.
  std::vector<RgbaPicture> flat;
  for (std::uint32_t side = 64; side >= 1; side /= 2) {
    flat.push_back(PictureOf(side, side, std::vector<Pixel>(side * side, {90, 80, 70, 200})));
  }
  EXPECT_EQ(TellLevelFilter(flat), std::nullopt);
  // Levels unrelated to one another: no filter comes clearly closest.
  std::mt19937 random(7);
  std::vector<RgbaPicture> noise;
  for (std::uint32_t side = 64; side >= 1; side /= 2) {
    RgbaPicture level{side, side, std::vector<unsigned char>(side * side * 4)};
    for (unsigned char& byte : level.pixels) byte = static_cast<unsigned char>(random());
    noise.push_back(level);
  }
  EXPECT_EQ(TellLevelFilter(noise), std::nullopt);
}

}  // namespace
}  // namespace quib
