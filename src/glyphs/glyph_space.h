#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "font_file/atlas_layout.h"
#include "formats/container/container.h"
#include "formats/picture/png_picture.h"

namespace quib {

// The old pixels of glyphs drawn anew, cleared where nothing else can be disturbed: in the 4 x 4
// blocks their old rectangles touch that no kept glyph's rectangle, widened by the spacing,
// touches and whose every pixel with ink lies in a replaced rectangle. A cleared block is zeroed
// and free for new glyphs; any other block keeps its bytes, with whatever old pixels it holds.
class ClearedBlocks {
 public:
  ClearedBlocks() = default;
  // kept: every glyph that stays; replaced: the old records of the glyphs drawn anew.
  ClearedBlocks(const std::vector<GlyphRecord>& kept, const std::vector<GlyphRecord>& replaced,
                const RgbaPicture& texture, std::uint32_t spacing);

  // The block at column, row of the texture's blocks; none past its edges.
  bool IsCleared(std::uint32_t column, std::uint32_t row) const {
    return !cleared_.empty() && column < columns_ && row < rows_ &&
           cleared_[std::size_t{row} * columns_ + column];
  }
  std::uint32_t Columns() const { return columns_; }
  std::uint32_t Rows() const { return rows_; }
  // The replaced glyphs' pixels with ink in the blocks that are kept: what is left of them.
  std::uint64_t PixelsLeft() const { return pixels_left_; }

  // Zeroes the cleared blocks' pixels in the texture they were found in.
  void Clear(RgbaPicture& texture) const;

 private:
  std::uint32_t columns_ = 0, rows_ = 0;
  std::vector<bool> cleared_;  // row by row; empty when none is
  std::uint64_t pixels_left_ = 0;
};

// Where glyphs added to a game's texture may go without touching anything it holds: on whole
// 4 x 4 blocks of their own, each of which holds only fully transparent pixels (or is cleared)
// and lies outside every kept glyph's rectangle widened by the spacing on each side. A block
// shared with an old glyph would be compressed again, and its old pixels could change. The
// blocks reach past the texture's right and bottom edges, for a texture that grows, as far as
// the spacing does and as far as any rectangle does with its spacing (a record may state one
// past the edge), up to the largest texture.
class FreeBlocks {
 public:
  FreeBlocks(const std::vector<GlyphRecord>& glyphs, const RgbaPicture& texture,
             std::uint32_t spacing, const ClearedBlocks& cleared = {});

  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  std::uint32_t Columns() const { return columns_; }
  std::uint32_t Rows() const { return rows_; }
  bool IsFree(std::uint32_t column, std::uint32_t row) const {
    return !used_[std::size_t{row} * columns_ + column];
  }

 private:
  std::uint32_t width_, height_;
  std::uint32_t columns_ = 0, rows_ = 0;
  std::vector<bool> used_;
};

// Where the new glyphs went, and the texture's size afterwards.
struct GlyphPlacement {
  TextureSize texture;
  std::vector<RectanglePlace> places;  // each rectangle's top left, in the order of the sizes
};

// Places the rectangles, first fit from the top left, the tallest first (the same places on
// every run and system), each on whole blocks of its own with at least spacing pixels before the
// next glyph, at its offset within its first block (0 to 3 each way; all 0 when offsets is
// empty); a rectangle of no area stands at 0, 0 as make-font places it. When they do not all fit
// in the texture, it grows, its old pixels staying where they are, to the first size of one
// chain that holds them: the height grows until it is at least twice the width, then the width
// doubles and the height goes on growing from there, and so on; a side that is a power of two
// stays one, any other grows by rows of blocks (to a multiple of 4). Or, when they do not fit
// in the old texture, it grows to `asked` (--texture), which must hold the old texture. Throws
// Exception when no size up to kLargestPictureSide a side (or the one asked) holds them.
GlyphPlacement PlaceNewGlyphs(const FreeBlocks& free, const std::vector<RectangleSize>& sizes,
                              std::uint32_t spacing, std::optional<TextureSize> asked,
                              const std::vector<RectanglePlace>& offsets = {});

}  // namespace quib
