#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_levels.h"

namespace quib {

// A texture written again after its largest level changed, in the format it was stored in: what
// did not change kept bit for bit, and each smaller level made again from the new level above it
// where that changed.

// A texture's levels as stored.
struct StoredLevels {
  DdsTextureLayout layout;  // the format, and the largest level's size
  std::uint32_t count =
      0;  // the levels held, the largest included; 0 for none, which lends nothing
  std::span<const unsigned char> bytes;  // the levels one after another, LevelsLength(...) or more
};

// A block of the largest level lent at its place (one of old's, moved there), in the format's
// bytes: kept when it decodes to the new pixels there.
struct LentBlock {
  std::uint32_t column = 0, row = 0;
  std::array<unsigned char, 16> bytes{};  // the first BlockBytes(layout.blocks) of them
};

// The levels of a texture whose largest level is now first (as large as old's both ways or
// larger, old's pixels in its top left corner), count of them, each smaller one made by filter
// from the level above; stored in old.layout's format, one after another.
//
// changed holds, for each 4 x 4 block of first, row after row, whether its pixels may differ from
// old's. Every other block of old's largest level keeps its bytes (a block cut by old's edge too,
// whose pixels past it were never shown), and so does each block of a smaller level whose pixels
// all lie within old's level and whose filter reads only kept pixels, as old's did. A changed
// empty says that first was made elsewhere, so that any block may differ. Either way a stored
// block or pixel is kept where it decodes to the new pixels, and so is each of lent (sorted by
// row), in its place. Requires old.layout.HasAlpha(): the new pixels' alpha is stored; lent only
// for a compressed format.
std::vector<unsigned char> RewriteTexture(const StoredLevels& old, const RgbaPicture& first,
                                          const std::vector<bool>& changed, std::uint32_t count,
                                          LevelFilter filter, std::span<const LentBlock> lent = {});

}  // namespace quib
