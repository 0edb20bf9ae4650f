#include "glyphs/glyph_space.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "errors/errors.h"
#include "formats/picture/pixels.h"
#include "formats/picture/texture_codec.h"
#include "game_font/glyph_rectangle.h"
#include "glyphs/messages.h"

namespace quib {

namespace {

std::uint32_t BlocksFor(std::uint64_t pixels) {
  return static_cast<std::uint32_t>((pixels + kBlockSide - 1) / kBlockSide);
}

bool IsPowerOfTwo(std::uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

// The side that holds `needed` pixels, grown from `side` as the texture's kind of size wants.
std::uint32_t GrownSide(std::uint32_t side, std::uint64_t needed) {
  if (needed <= side) return side;
  if (!IsPowerOfTwo(side)) return static_cast<std::uint32_t>(BlocksFor(needed) * kBlockSide);
  std::uint64_t grown = side;
  while (grown < needed) grown *= 2;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, std::uint64_t{1} << 31));
}

// The free blocks of a texture columns wide, with as many rows below the old ones as placing
// asks for (all free), and the first fit of a run of blocks.
class BlockGrid {
 public:
  BlockGrid(const FreeBlocks& free, std::uint32_t columns, std::uint32_t largest_rows)
      : columns_(columns), largest_rows_(largest_rows) {
    for (std::uint32_t row = 0; row < free.Rows(); ++row) {
      AddRow();
      for (std::uint32_t column = 0; column < std::min(free.Columns(), columns_); ++column) {
        if (!free.IsFree(column, row)) Use(column, row);
      }
      CountRuns(row);
    }
  }

  // The top left block of the first bw x bh run of free blocks, row by row from `from`; empty
  // when none fits above largest_rows.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> Find(
      std::uint32_t bw, std::uint32_t bh, std::pair<std::uint32_t, std::uint32_t> from) {
    if (bw > columns_ || bh > largest_rows_) return std::nullopt;
    for (std::uint32_t row = from.second; row + bh <= largest_rows_; ++row) {
      while (rows_ < row + bh) AddRow();
      std::uint32_t column = row == from.second ? from.first : 0;
      while (column + bw <= columns_) {
        std::uint32_t blocked_run = 0;
        bool fits = true;
        for (std::uint32_t r = row; r < row + bh && fits; ++r) {
          const std::uint32_t run = runs_[Index(column, r)];
          if (run < bw) {
            fits = false;
            blocked_run = run;
          }
        }
        if (fits) return std::pair(column, row);
        // Any run starting before the used block that ended this free run holds it too.
        column += blocked_run + 1;
      }
    }
    return std::nullopt;
  }

  void Take(std::uint32_t column, std::uint32_t row, std::uint32_t bw, std::uint32_t bh) {
    for (std::uint32_t r = row; r < row + bh; ++r) {
      for (std::uint32_t c = column; c < column + bw; ++c) Use(c, r);
      CountRuns(r);
    }
  }

  std::uint32_t UsedRows() const { return used_rows_; }

 private:
  std::size_t Index(std::uint32_t column, std::uint32_t row) const {
    return std::size_t{row} * columns_ + column;
  }
  void AddRow() {
    runs_.resize(runs_.size() + columns_);
    for (std::uint32_t column = 0; column < columns_; ++column) {
      runs_[Index(column, rows_)] = columns_ - column;
    }
    ++rows_;
  }
  void Use(std::uint32_t column, std::uint32_t row) {
    runs_[Index(column, row)] = 0;
    used_rows_ = std::max(used_rows_, row + 1);
  }
  // Each free block's run of free blocks to its right, itself included.
  void CountRuns(std::uint32_t row) {
    std::uint32_t run = 0;
    for (std::uint32_t column = columns_; column-- > 0;) {
      run = runs_[Index(column, row)] == 0 ? 0 : run + 1;
      runs_[Index(column, row)] = run;
    }
  }

  std::uint32_t columns_, largest_rows_;
  std::uint32_t rows_ = 0, used_rows_ = 0;
  std::vector<std::uint32_t> runs_;
};

struct Fit {
  std::vector<RectanglePlace> places;
  std::uint32_t rows = 0;  // of blocks, down to the lowest new glyph
};

// The rectangles to place, each with its offset within its first block.
struct ToPlace {
  const std::vector<RectangleSize>& sizes;
  const std::vector<RectanglePlace>& offsets;  // empty: none

  RectanglePlace OffsetOf(std::size_t i) const {
    return offsets.empty() ? RectanglePlace{} : offsets[i];
  }
};

// Places every rectangle in a texture columns blocks wide and at most largest_rows high; empty
// when one does not fit.
std::optional<Fit> FitAll(const FreeBlocks& free, const ToPlace& rectangles, std::uint32_t spacing,
                          std::uint32_t columns, std::uint32_t largest_rows) {
  const std::vector<RectangleSize>& sizes = rectangles.sizes;
  BlockGrid grid(free, columns, largest_rows);
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(sizes[a].height, sizes[a].width) > std::pair(sizes[b].height, sizes[b].width);
  });
  Fit fit;
  fit.places.resize(sizes.size());
  // Free blocks only become fewer, so a run of a size fits nowhere before where the last one
  // of that size went: each search starts there.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> starts;
  for (const std::size_t i : order) {
    if (sizes[i].width == 0 || sizes[i].height == 0) continue;
    const RectanglePlace offset = rectangles.OffsetOf(i);
    const std::uint32_t bw = BlocksFor(std::uint64_t{offset.x} + sizes[i].width + spacing);
    const std::uint32_t bh = BlocksFor(std::uint64_t{offset.y} + sizes[i].height + spacing);
    auto& start = starts[{bw, bh}];
    const auto found = grid.Find(bw, bh, start);
    if (!found) return std::nullopt;
    start = *found;
    grid.Take(found->first, found->second, bw, bh);
    fit.places[i] = {found->first * kBlockSide + offset.x, found->second * kBlockSide + offset.y};
    fit.rows = std::max(fit.rows, found->second + bh);
  }
  return fit;
}

// A glyph's rectangle widened by margin on each side, within the texture.
PixelRect BoxOf(const GlyphRecord& glyph, std::uint32_t margin, const RgbaPicture& texture) {
  if (glyph.width <= 0 || glyph.height <= 0) return {};  // holds no pixel
  const PixelRect stated = GlyphRectangle(glyph);
  const PixelRect box = PixelRect{stated.left - margin, stated.top - margin, stated.right + margin,
                                  stated.bottom + margin}
                            .ClippedTo(texture.width, texture.height);
  return box.Empty() ? PixelRect{} : box;  // none past the edges
}

// The glyphs placed in a texture width wide, at least `least` high (a side the game's height
// grows to) and at most `most`: the height is the least that holds them. Empty when they do not
// fit.
std::optional<GlyphPlacement> PlaceWithin(const FreeBlocks& free, const ToPlace& rectangles,
                                          std::uint32_t spacing, std::uint32_t width,
                                          std::uint32_t least, std::uint32_t most) {
  auto fit = FitAll(free, rectangles, spacing, BlocksFor(width), BlocksFor(most));
  if (!fit) return std::nullopt;
  const std::uint32_t height = GrownSide(least, std::uint64_t{fit->rows} * kBlockSide);
  if (height > most) return std::nullopt;
  return GlyphPlacement{{width, height}, std::move(fit->places)};
}

}  // namespace

ClearedBlocks::ClearedBlocks(const std::vector<GlyphRecord>& kept,
                             const std::vector<GlyphRecord>& replaced, const RgbaPicture& texture,
                             std::uint32_t spacing)
    : columns_(BlocksFor(texture.width)), rows_(BlocksFor(texture.height)) {
  // Each block a replaced rectangle touches, with the rectangle, in the order of the blocks.
  std::vector<PixelRect> boxes;
  std::vector<std::pair<std::size_t, std::size_t>> touched;  // block, box
  for (const GlyphRecord& glyph : replaced) {
    const PixelRect box = BoxOf(glyph, 0, texture);
    for (std::int64_t y = box.top / kBlockSide; y * kBlockSide < box.bottom; ++y) {
      for (std::int64_t x = box.left / kBlockSide; x * kBlockSide < box.right; ++x) {
        touched.emplace_back(static_cast<std::size_t>(y) * columns_ + static_cast<std::size_t>(x),
                             boxes.size());
      }
    }
    boxes.push_back(box);
  }
  if (touched.empty()) return;
  std::sort(touched.begin(), touched.end());
  std::vector<bool> near_kept(std::size_t{columns_} * rows_);
  for (const GlyphRecord& glyph : kept) {
    const PixelRect box = BoxOf(glyph, spacing, texture);
    for (std::int64_t y = box.top / kBlockSide; y * kBlockSide < box.bottom; ++y) {
      for (std::int64_t x = box.left / kBlockSide; x * kBlockSide < box.right; ++x) {
        near_kept[static_cast<std::size_t>(y) * columns_ + static_cast<std::size_t>(x)] = true;
      }
    }
  }
  cleared_.resize(std::size_t{columns_} * rows_);
  for (auto first = touched.begin(); first != touched.end();) {
    const std::size_t block = first->first;
    const auto last = std::find_if(first, touched.end(),
                                   [block](const auto& touch) { return touch.first != block; });
    const std::uint32_t left = static_cast<std::uint32_t>(block % columns_) * kBlockSide;
    const std::uint32_t top = static_cast<std::uint32_t>(block / columns_) * kBlockSide;
    bool clear = !near_kept[block];
    std::uint64_t inked = 0;
    for (std::uint32_t y = top; y < std::min(top + kBlockSide, texture.height); ++y) {
      for (std::uint32_t x = left; x < std::min(left + kBlockSide, texture.width); ++x) {
        if (PixelAt(texture, x, y)[3] == 0) continue;
        const bool replaced_pixel = std::any_of(first, last, [&](const auto& touch) {
          const PixelRect& box = boxes[touch.second];
          return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        });
        if (replaced_pixel) {
          ++inked;
        } else {
          clear = false;  // ink of no replaced glyph: stray, or of a rectangle that lies about it
        }
      }
    }
    if (clear) {
      cleared_[block] = true;
    } else {
      pixels_left_ += inked;
    }
    first = last;
  }
}

void ClearedBlocks::Clear(RgbaPicture& texture) const {
  if (cleared_.empty()) return;
  QUIB_ASSERT(BlocksFor(texture.width) == columns_ && BlocksFor(texture.height) == rows_);
  for (std::uint32_t row = 0; row < rows_; ++row) {
    for (std::uint32_t column = 0; column < columns_; ++column) {
      if (!IsCleared(column, row)) continue;
      const std::uint32_t left = column * kBlockSide;
      const std::size_t bytes =
          std::size_t{std::min(kBlockSide, texture.width - left)} * kPixelBytes;
      for (std::uint32_t y = row * kBlockSide;
           y < std::min(row * kBlockSide + kBlockSide, texture.height); ++y) {
        std::fill_n(PixelAt(texture, left, y), bytes, 0);
      }
    }
  }
}

namespace {

// How far the blocks to look after reach, each way: past the texture's edge by the spacing, and
// as far as any glyph's rectangle with its spacing (a record may state one past the edge, whose
// pixels exist once the texture grows), within the largest texture.
std::pair<std::uint32_t, std::uint32_t> BlocksReached(const std::vector<GlyphRecord>& glyphs,
                                                      const RgbaPicture& texture,
                                                      std::uint32_t spacing) {
  std::int64_t right = std::int64_t{texture.width} + spacing;
  std::int64_t bottom = std::int64_t{texture.height} + spacing;
  const std::int64_t largest = std::int64_t{kLargestPictureSide} + spacing;
  for (const GlyphRecord& glyph : glyphs) {
    if (glyph.width <= 0 || glyph.height <= 0) continue;  // holds no pixel
    right = std::max(right, std::min(std::int64_t{glyph.x} + glyph.width + spacing, largest));
    bottom = std::max(bottom, std::min(std::int64_t{glyph.y} + glyph.height + spacing, largest));
  }
  return {BlocksFor(static_cast<std::uint64_t>(right)),
          BlocksFor(static_cast<std::uint64_t>(bottom))};
}

}  // namespace

FreeBlocks::FreeBlocks(const std::vector<GlyphRecord>& glyphs, const RgbaPicture& texture,
                       std::uint32_t spacing, const ClearedBlocks& cleared)
    : width_(texture.width), height_(texture.height) {
  std::tie(columns_, rows_) = BlocksReached(glyphs, texture, spacing);
  used_.resize(std::size_t{columns_} * rows_);
  const auto use = [&](std::uint64_t column, std::uint64_t row) {
    used_[static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column)] = true;
  };
  // A block the texture's edge cuts holds pixels past it, which a new glyph may not take.
  if (width_ % kBlockSide != 0) {
    for (std::uint32_t row = 0; row < rows_; ++row) use(width_ / kBlockSide, row);
  }
  if (height_ % kBlockSide != 0) {
    for (std::uint32_t column = 0; column < columns_; ++column) use(column, height_ / kBlockSide);
  }
  for (std::uint32_t y = 0; y < texture.height; ++y) {
    for (std::uint32_t x = 0; x < texture.width; ++x) {
      if (PixelAt(texture, x, y)[3] != 0 && !cleared.IsCleared(x / kBlockSide, y / kBlockSide)) {
        use(x / kBlockSide, y / kBlockSide);
      }
    }
  }
  // A rectangle and its spacing may reach past the texture's edge, into the blocks it would grow
  // by.
  for (const GlyphRecord& glyph : glyphs) {
    if (glyph.width <= 0 || glyph.height <= 0) continue;  // holds no pixel
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{glyph.x} - spacing, 0);
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{glyph.y} - spacing, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{glyph.x} + glyph.width + spacing,
                                                      std::int64_t{columns_} * kBlockSide);
    const std::int64_t bottom = std::min<std::int64_t>(
        std::int64_t{glyph.y} + glyph.height + spacing, std::int64_t{rows_} * kBlockSide);
    for (std::int64_t y = top / kBlockSide; y * kBlockSide < bottom; ++y) {
      for (std::int64_t x = left / kBlockSide; x * kBlockSide < right; ++x) use(x, y);
    }
  }
}

GlyphPlacement PlaceNewGlyphs(const FreeBlocks& free, const std::vector<RectangleSize>& sizes,
                              std::uint32_t spacing, std::optional<TextureSize> asked,
                              const std::vector<RectanglePlace>& offsets) {
  QUIB_ASSERT(offsets.empty() || offsets.size() == sizes.size());
  QUIB_ASSERT(std::all_of(offsets.begin(), offsets.end(), [](RectanglePlace offset) {
    return offset.x < kBlockSide && offset.y < kBlockSide;
  }));
  const ToPlace rectangles{sizes, offsets};
  const TextureSize old{free.Width(), free.Height()};
  if (asked) {
    if (asked->width < old.width || asked->height < old.height) {
      throw Exception(
          TextureSmallerThanGameMessage(asked->width, asked->height, old.width, old.height));
    }
    // The size to grow to: glyphs that fit in the game's texture leave it as it is.
    if (auto within = PlaceWithin(free, rectangles, spacing, old.width, old.height, old.height)) {
      return std::move(*within);
    }
    auto fit = FitAll(free, rectangles, spacing, BlocksFor(asked->width), BlocksFor(asked->height));
    if (!fit) throw Exception(NewGlyphsDoNotFitMessage(asked->width, asked->height));
    return {*asked, std::move(fit->places)};
  }
  // One chain of sizes, each at least the one before: the height grows first, until it is
  // twice the width or more, then the width doubles and the height goes on from where it was.
  std::uint32_t least = old.height;
  for (std::uint32_t width = old.width;;
       width = std::min(GrownSide(width, std::uint64_t{width} * 2), kLargestPictureSide)) {
    const std::uint32_t most =
        std::min(GrownSide(least, std::uint64_t{width} * 2), kLargestPictureSide);
    if (auto within = PlaceWithin(free, rectangles, spacing, width, least, most)) {
      return std::move(*within);
    }
    if (width >= kLargestPictureSide && most >= kLargestPictureSide) break;
    least = most;
  }
  throw Exception(NewGlyphsDoNotFitMessage(kLargestPictureSide, kLargestPictureSide));
}

}  // namespace quib
