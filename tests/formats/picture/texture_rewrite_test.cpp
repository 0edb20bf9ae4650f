// A texture written again in the format it was stored in, with its smaller levels: what did not
// change kept bit for bit, what did made again by the filter from the level above.
#include "formats/picture/texture_rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/picture/texture_codec.h"
#include "support/test_picture.h"

namespace quib {
namespace {

struct Format {
  const char* name;
  DdsTextureLayout layout;
};

DdsTextureLayout Blocks(BlockFormat format) {
  DdsTextureLayout layout;
  layout.blocks = format;
  return layout;
}

DdsTextureLayout Masked(std::array<std::uint32_t, 4> masks) {
  DdsTextureLayout layout;
  layout.compressed = false;
  layout.masks = masks;
  return layout;
}

const Format kFormats[] = {
    {"DXT1", Blocks(BlockFormat::kDxt1)},
    {"DXT3", Blocks(BlockFormat::kDxt3)},
    {"DXT5", Blocks(BlockFormat::kDxt5)},
    {"32-bit RGBA", Masked({0xFF, 0xFF00, 0xFF0000, 0xFF000000})},
    // 10 bits of colour: a pixel decodes to 8 bits and back to other bits, so only keeping its
    // bytes keeps it.
    {"32-bit A2R10G10B10", Masked({0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000})},
};

DdsTextureLayout Sized(DdsTextureLayout layout, std::uint32_t width, std::uint32_t height) {
  layout.width = width;
  layout.height = height;
  return layout;
}

// A texture stored as another program would store it: each level made from the one above before
// compression, count of them.
std::vector<unsigned char> StoredChain(const DdsTextureLayout& layout, RgbaPicture level,
                                       std::uint32_t count, LevelFilter filter) {
  std::vector<unsigned char> bytes;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (k > 0) level = ReduceLevel(level, filter);
    const std::vector<unsigned char> stored =
        test::StoredAs(Sized(layout, level.width, level.height), level);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  return bytes;
}

// The decoded first level with an opaque magenta square painted on whole blocks, the blocks it
// changed marked.
struct Edit {
  RgbaPicture first;
  std::vector<bool> changed;
  std::uint32_t first_block_x, first_block_y, last_block_x, last_block_y;
};

Edit Painted(RgbaPicture first, std::uint32_t x, std::uint32_t y, std::uint32_t side) {
  Edit edit{std::move(first), {}, x / 4, y / 4, (x + side - 1) / 4, (y + side - 1) / 4};
  const std::uint32_t columns = (edit.first.width + 3) / 4, rows = (edit.first.height + 3) / 4;
  edit.changed.assign(std::size_t{columns} * rows, false);
  for (std::uint32_t py = y; py < y + side; ++py) {
    for (std::uint32_t px = x; px < x + side; ++px) {
      unsigned char* pixel = &edit.first.pixels[(std::size_t{py} * edit.first.width + px) * 4];
      pixel[0] = 0xFF, pixel[1] = 0x00, pixel[2] = 0xFF, pixel[3] = 0xFF;
      edit.changed[std::size_t{py / 4} * columns + px / 4] = true;
    }
  }
  return edit;
}

// A level's units as stored, each a block (or for 32 bits a pixel, counted here by 4 x 4 blocks
// of pixels too), and whether two stored levels hold the same bytes in each.
struct LevelView {
  DdsTextureLayout layout;
  std::span<const unsigned char> bytes;

  std::uint32_t Columns() const { return (layout.width + 3) / 4; }
  std::uint32_t Rows() const { return (layout.height + 3) / 4; }
  bool SameBlock(const LevelView& other, std::uint32_t column, std::uint32_t row) const {
    if (layout.compressed) {
      const std::size_t block = BlockBytes(layout.blocks);
      return std::equal(&bytes[(std::size_t{row} * Columns() + column) * block],
                        &bytes[(std::size_t{row} * Columns() + column) * block] + block,
                        &other.bytes[(std::size_t{row} * other.Columns() + column) * block]);
    }
    for (std::uint32_t y = row * 4; y < std::min(row * 4 + 4, layout.height); ++y) {
      for (std::uint32_t x = column * 4; x < std::min(column * 4 + 4, layout.width); ++x) {
        const std::size_t at = (std::size_t{y} * layout.width + x) * 4;
        const std::size_t other_at = (std::size_t{y} * other.layout.width + x) * 4;
        if (!std::equal(&bytes[at], &bytes[at] + 4, &other.bytes[other_at])) return false;
      }
    }
    return true;
  }
};

LevelView LevelOf(const DdsTextureLayout& layout, std::span<const unsigned char> bytes,
                  std::uint32_t level) {
  const LevelSize size = SizeOfLevel(layout.width, layout.height, level);
  const DdsTextureLayout sized = Sized(layout, size.width, size.height);
  return {sized, bytes.subspan(static_cast<std::size_t>(LevelsLength(layout, level)),
                               static_cast<std::size_t>(sized.PayloadLength()))};
}

RgbaPicture Decoded(const LevelView& level) { return DecodeDdsPayload(level.layout, level.bytes); }

TEST(TextureRewrite, NothingChangedGivesBackTheSameBytesInEveryFormat) {
  for (const Format& format : kFormats) {
    for (const auto& [width, height, count] :
         {std::tuple{4u, 4u, 3u}, std::tuple{64u, 32u, 7u}, std::tuple{64u, 32u, 1u},
          std::tuple{256u, 256u, 4u}}) {
      SCOPED_TRACE(std::string(format.name) + " " + std::to_string(width) + " x " +
                   std::to_string(height) + ", " + std::to_string(count) + " levels");
      const DdsTextureLayout layout = Sized(format.layout, width, height);
      const std::vector<unsigned char> old =
          StoredChain(layout, test::TestPicture(width, height), count, LevelFilter::kTriangle);
      const RgbaPicture first = Decoded(LevelOf(layout, old, 0));
      const std::size_t blocks = std::size_t{(width + 3) / 4} * ((height + 3) / 4);
      for (const LevelFilter filter : {LevelFilter::kBox, LevelFilter::kTriangle}) {
        EXPECT_EQ(
            RewriteTexture({layout, count, old}, first, std::vector<bool>(blocks), count, filter),
            old);
      }
    }
  }
}

// Within the blocks the filter's reach carries a change to, from blocks first to last of the level
// above: a 2 x 2 mean halves them, the tent reaches a pixel further each way.
std::pair<std::int64_t, std::int64_t> ReachBelow(LevelFilter filter, std::int64_t first,
                                                 std::int64_t last) {
  if (filter == LevelFilter::kTriangle)
    return {std::max<std::int64_t>(first / 2 - 1, 0), (last + 1) / 2};
  return {first / 2, last / 2};
}

TEST(TextureRewrite, AChangeIsMadeAgainDownTheLevelsWithinTheFiltersReachAndNoFurther) {
  for (const Format& format : kFormats) {
    for (const LevelFilter filter : {LevelFilter::kBox, LevelFilter::kTriangle}) {
      for (const auto& [width, height] : {std::pair{256u, 256u}, std::pair{64u, 32u}}) {
        SCOPED_TRACE(std::string(format.name) + ", " + LevelFilterName(filter) + ", " +
                     std::to_string(width) + " x " + std::to_string(height));
        const DdsTextureLayout layout = Sized(format.layout, width, height);
        const std::uint32_t count = FullChainLevels(width, height);
        const std::vector<unsigned char> old =
            StoredChain(layout, test::TestPicture(width, height), count, filter);
        const Edit edit = Painted(Decoded(LevelOf(layout, old, 0)), 24, 8, 8);
        const std::vector<unsigned char> rewritten =
            RewriteTexture({layout, count, old}, edit.first, edit.changed, count, filter);
        ASSERT_EQ(rewritten.size(), old.size());

        std::int64_t x0 = edit.first_block_x, x1 = edit.last_block_x;
        std::int64_t y0 = edit.first_block_y, y1 = edit.last_block_y;
        for (std::uint32_t k = 0; k < count; ++k) {
          SCOPED_TRACE("level " + std::to_string(k));
          const LevelView before = LevelOf(layout, old, k), after = LevelOf(layout, rewritten, k);
          std::size_t differing = 0;
          for (std::uint32_t row = 0; row < after.Rows(); ++row) {
            for (std::uint32_t column = 0; column < after.Columns(); ++column) {
              const bool reached = column >= x0 && column <= x1 && row >= y0 && row <= y1;
              if (!after.SameBlock(before, column, row)) {
                ++differing;
                EXPECT_TRUE(reached) << "block " << column << ", " << row << " changed";
              }
            }
          }
          // While the square is a pixel or more; past that a block of 4 colours may not tell.
          if ((8u >> k) >= 1) {
            EXPECT_GT(differing, 0u) << "the magenta square shows";
          }
          if (k > 0 && !layout.compressed && layout.masks[0] == 0xFF) {
            // Eight bits a channel store the filter's pixels exactly.
            const RgbaPicture expected =
                ReduceLevel(Decoded(LevelOf(layout, rewritten, k - 1)), filter);
            const RgbaPicture got = Decoded(after);
            for (std::uint32_t y = 0; y < got.height; ++y) {
              for (std::uint32_t x = 0; x < got.width; ++x) {
                if (after.SameBlock(before, x / 4, y / 4)) continue;
                const std::size_t at = (std::size_t{y} * got.width + x) * 4;
                ASSERT_TRUE(std::equal(&got.pixels[at], &got.pixels[at] + 4, &expected.pixels[at]))
                    << x << ", " << y;
              }
            }
          }
          std::tie(x0, x1) = ReachBelow(filter, x0, x1);
          std::tie(y0, y1) = ReachBelow(filter, y0, y1);
        }
      }
    }
  }
}

TEST(TextureRewrite, AGrownTextureKeepsTheOldLevelsBlocksAndHoldsItsOwnFullChain) {
  for (const Format& format : kFormats) {
    for (const auto& [width, height, grown_width, grown_height] :
         {std::tuple{4u, 4u, 4u, 8u}, std::tuple{64u, 32u, 64u, 64u},
          std::tuple{64u, 64u, 128u, 64u}}) {
      SCOPED_TRACE(std::string(format.name) + " " + std::to_string(width) + " x " +
                   std::to_string(height) + " grown to " + std::to_string(grown_width) + " x " +
                   std::to_string(grown_height));
      const DdsTextureLayout layout = Sized(format.layout, width, height);
      const std::uint32_t count = FullChainLevels(width, height);
      const std::vector<unsigned char> old =
          StoredChain(layout, test::TestPicture(width, height), count, LevelFilter::kBox);
      // The old pixels in the top left corner, transparent black past them, as a grown texture is.
      const RgbaPicture before = Decoded(LevelOf(layout, old, 0));
      RgbaPicture first{grown_width, grown_height,
                        std::vector<unsigned char>(std::size_t{grown_width} * grown_height * 4)};
      for (std::uint32_t y = 0; y < height; ++y) {
        std::copy_n(&before.pixels[std::size_t{y} * width * 4], width * 4,
                    &first.pixels[std::size_t{y} * grown_width * 4]);
      }
      const std::uint32_t grown_count = FullChainLevels(grown_width, grown_height);
      const std::vector<unsigned char> rewritten =
          RewriteTexture({layout, count, old}, first,
                         std::vector<bool>(((grown_width + 3) / 4) * ((grown_height + 3) / 4)),
                         grown_count, LevelFilter::kBox);
      const DdsTextureLayout grown = Sized(layout, grown_width, grown_height);
      ASSERT_EQ(rewritten.size(), LevelsLength(grown, grown_count));
      for (std::uint32_t k = 0; k < count; ++k) {
        const LevelView old_level = LevelOf(layout, old, k),
                        new_level = LevelOf(grown, rewritten, k);
        // A 2 x 2 mean reads only pixels of the old level where the old level's pixels are whole.
        for (std::uint32_t row = 0; row * 4 + 4 <= old_level.layout.height; ++row) {
          for (std::uint32_t column = 0; column * 4 + 4 <= old_level.layout.width; ++column) {
            EXPECT_TRUE(new_level.SameBlock(old_level, column, row))
                << "level " << k << " block " << column << ", " << row;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quib
