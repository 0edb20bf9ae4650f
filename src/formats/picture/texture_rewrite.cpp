#include "formats/picture/texture_rewrite.h"

#include <algorithm>
#include <optional>

#include "errors/errors.h"
#include "formats/picture/pixels.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

struct BlockGrid {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
};

BlockGrid GridOf(LevelSize size) {
  return {(size.width + kBlockSide - 1) / kBlockSide, (size.height + kBlockSide - 1) / kBlockSide};
}

// A level of old, when old has it: its size and its bytes.
struct OldLevel {
  LevelSize size;  // 0 x 0 when old has no such level
  std::span<const unsigned char> bytes;
};

OldLevel OldLevelAt(const StoredLevels& old, std::uint32_t level) {
  if (level >= old.count) return {};
  const LevelSize size = SizeOfLevel(old.layout.width, old.layout.height, level);
  const std::uint64_t offset = LevelsLength(old.layout, level);
  return {size, old.bytes.subspan(
                    static_cast<std::size_t>(offset),
                    static_cast<std::size_t>(old.layout.LevelLength(size.width, size.height)))};
}

DdsTextureLayout LayoutOfSize(DdsTextureLayout layout, LevelSize size) {
  layout.width = size.width;
  layout.height = size.height;
  return layout;
}

// The level's pixels in layout's format, old's lending the blocks (or pixels) that decode to the
// same, and its kept blocks copied whatever their pixels past its edge.
void EncodeLevel(const DdsTextureLayout& layout, const RgbaPicture& picture, const OldLevel& old,
                 const std::vector<bool>& kept, std::span<const LentBlock> lent,
                 std::vector<unsigned char>& out) {
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  QUIB_ASSERT(lent.empty() || layout.compressed);
  if (!layout.compressed) {
    const std::size_t old_row_bytes = std::size_t{old.size.width} * 4;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      const std::size_t at = out.size();
      out.resize(at + row_bytes);
      EncodeMaskedRow(layout, std::span(&picture.pixels[y * row_bytes], row_bytes),
                      y < old.size.height ? old.bytes.subspan(y * old_row_bytes, old_row_bytes)
                                          : std::span<const unsigned char>(),
                      std::span(&out[at], row_bytes));
    }
    return;
  }
  const std::size_t block_bytes = BlockBytes(layout.blocks);
  const std::size_t blocks_row_bytes = BlockRowBytes(picture.width, layout.blocks);
  const BlockGrid grid = GridOf({picture.width, picture.height});
  const BlockGrid old_grid = GridOf(old.size);
  const std::size_t old_blocks_row_bytes = std::size_t{old_grid.columns} * block_bytes;
  BlockEncoder encoder(picture.width, picture.height, layout.blocks);
  std::vector<unsigned char> earlier(blocks_row_bytes);
  for (std::uint32_t row = 0; row < grid.rows; ++row) {
    const std::uint32_t y = row * kBlockSide;
    const std::uint32_t count = std::min(kBlockSide, picture.height - y);
    // Where old has no blocks (past its edges, or none at all) it lends empty ones of zeros, the
    // pixels a grown texture holds there, so that they cost no fit.
    const bool old_row = row < old_grid.rows;
    std::fill(earlier.begin(), earlier.end(), 0);
    if (old_row) {
      std::copy_n(&old.bytes[row * old_blocks_row_bytes], old_blocks_row_bytes, earlier.begin());
    }
    for (; !lent.empty() && lent.front().row == row; lent = lent.subspan(1)) {
      QUIB_ASSERT(lent.front().column < grid.columns);
      std::copy_n(lent.front().bytes.begin(), block_bytes,
                  earlier.begin() + std::size_t{lent.front().column} * block_bytes);
    }
    QUIB_ASSERT(lent.empty() || lent.front().row > row);  // sorted by row
    const std::size_t at = out.size();
    out.resize(at + blocks_row_bytes);
    const std::span<unsigned char> blocks(&out[at], blocks_row_bytes);
    encoder.EncodeBlockRow(std::span(&picture.pixels[y * row_bytes], count * row_bytes), earlier,
                           blocks);
    for (std::uint32_t column = 0; old_row && column < old_grid.columns; ++column) {
      if (kept[std::size_t{row} * grid.columns + column]) {
        std::copy_n(&old.bytes[row * old_blocks_row_bytes + column * block_bytes], block_bytes,
                    blocks.begin() + column * block_bytes);
      }
    }
  }
}

// The pixels of the level below that a run of its pixels reads, along one axis, as the new
// level above is laid out and as old's was: none when they differ or reach past old's.
std::optional<SourceRange> KeptSourceRange(LevelFilter filter, SourceRange below,
                                           std::uint32_t side, std::uint32_t old_side) {
  // A filter reads further along as the pixel does.
  const SourceRange range{SourceRangeOf(filter, below.first, side).first,
                          SourceRangeOf(filter, below.last, side).last};
  const SourceRange old_range{SourceRangeOf(filter, below.first, old_side).first,
                              SourceRangeOf(filter, below.last, old_side).last};
  if (range.first != old_range.first || range.last != old_range.last || range.last >= old_side) {
    return std::nullopt;
  }
  return range;
}

// Which blocks of the level below are kept: those whose pixels all lie within old's level below
// and read, by the filter, only pixels of kept blocks of the level above, the same ones as old's.
std::vector<bool> KeptBelow(const std::vector<bool>& kept_above, LevelSize above,
                            LevelSize old_above, LevelSize below, LevelSize old_below,
                            LevelFilter filter) {
  const BlockGrid grid = GridOf(below);
  const BlockGrid grid_above = GridOf(above);
  std::vector<bool> kept(std::size_t{grid.columns} * grid.rows);
  for (std::uint32_t row = 0; row < grid.rows; ++row) {
    for (std::uint32_t column = 0; column < grid.columns; ++column) {
      const SourceRange across{column * kBlockSide,
                               std::min((column + 1) * kBlockSide, below.width) - 1};
      const SourceRange down{row * kBlockSide, std::min((row + 1) * kBlockSide, below.height) - 1};
      if (across.last >= old_below.width || down.last >= old_below.height) continue;
      const auto read_across = KeptSourceRange(filter, across, above.width, old_above.width);
      const auto read_down = KeptSourceRange(filter, down, above.height, old_above.height);
      if (!read_across || !read_down) continue;
      bool all_kept = true;
      for (std::uint32_t r = read_down->first / kBlockSide;
           all_kept && r <= read_down->last / kBlockSide; ++r) {
        for (std::uint32_t c = read_across->first / kBlockSide;
             all_kept && c <= read_across->last / kBlockSide; ++c) {
          all_kept = kept_above[std::size_t{r} * grid_above.columns + c];
        }
      }
      kept[std::size_t{row} * grid.columns + column] = all_kept;
    }
  }
  return kept;
}

// The level below above: old's pixels in its kept blocks, the filter's elsewhere.
RgbaPicture LevelBelow(const RgbaPicture& above, const DdsTextureLayout& old_layout,
                       const OldLevel& old, const std::vector<bool>& kept, LevelFilter filter) {
  const LevelReducer reducer(above, filter);
  const LevelSize size = reducer.Below();
  RgbaPicture below = TransparentPicture(size.width, size.height);
  const bool any_kept = std::find(kept.begin(), kept.end(), true) != kept.end();
  const RgbaPicture stored =
      any_kept ? DecodeDdsPayload(LayoutOfSize(old_layout, old.size), old.bytes) : RgbaPicture{};
  const BlockGrid grid = GridOf(size);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      unsigned char* pixel = PixelAt(below, x, y);
      // A kept block lies within old's level.
      if (kept[std::size_t{y / kBlockSide} * grid.columns + x / kBlockSide]) {
        std::copy_n(PixelAt(stored, x, y), kPixelBytes, pixel);
      } else {
        reducer.Pixel(x, y, pixel);
      }
    }
  }
  return below;
}

}  // namespace

std::vector<unsigned char> RewriteTexture(const StoredLevels& old, const RgbaPicture& first,
                                          const std::vector<bool>& changed, std::uint32_t count,
                                          LevelFilter filter, std::span<const LentBlock> lent) {
  QUIB_ASSERT(old.layout.HasAlpha() && count >= 1);
  QUIB_ASSERT(old.count == 0 ||
              (first.width >= old.layout.width && first.height >= old.layout.height &&
               old.bytes.size() >= LevelsLength(old.layout, old.count)));
  const BlockGrid grid = GridOf({first.width, first.height});
  QUIB_ASSERT(changed.empty() || changed.size() == std::size_t{grid.columns} * grid.rows);
  const DdsTextureLayout layout = LayoutOfSize(old.layout, {first.width, first.height});
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(LevelsLength(layout, count)));

  // The largest level's blocks kept: those within old's that did not change.
  const BlockGrid old_grid = GridOf(OldLevelAt(old, 0).size);
  std::vector<bool> kept(std::size_t{grid.columns} * grid.rows);
  for (std::uint32_t row = 0; row < old_grid.rows && !changed.empty(); ++row) {
    for (std::uint32_t column = 0; column < old_grid.columns; ++column) {
      const std::size_t block = std::size_t{row} * grid.columns + column;
      kept[block] = !changed[block];
    }
  }
  std::optional<RgbaPicture> level;  // the level being written, past the largest
  for (std::uint32_t k = 0; k < count; ++k) {
    const RgbaPicture& picture = k == 0 ? first : *level;
    const OldLevel old_level = OldLevelAt(old, k);
    EncodeLevel(LayoutOfSize(layout, {picture.width, picture.height}), picture, old_level, kept,
                k == 0 ? lent : std::span<const LentBlock>(), bytes);
    if (k + 1 == count) break;
    const LevelSize below = SizeOfLevel(first.width, first.height, k + 1);
    const OldLevel old_below = OldLevelAt(old, k + 1);
    kept = KeptBelow(kept, {picture.width, picture.height}, old_level.size, below, old_below.size,
                     filter);
    RgbaPicture next = LevelBelow(picture, old.layout, old_below, kept, filter);
    level = std::move(next);
  }
  return bytes;
}

}  // namespace quib
