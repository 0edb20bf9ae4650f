#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "font_file/atlas_layout.h"
#include "formats/container/container.h"
#include "formats/picture/dxt5_block.h"
#include "glyphs/add_glyphs.h"
#include "glyphs/glyph_space.h"

namespace quib {

// A new glyph made of the game's own pixels (a composed letter's base letter) keeps them bit for
// bit in the texture the game reads: placed at their offset within the 4 x 4 blocks, it takes
// the game's compressed blocks along, so that compressing them again cannot change them.

// The offset within its block (0 to 3 each way) of a pixel of the texture, whichever side of its
// edges it lies.
RectanglePlace OffsetWithinBlock(TexturePoint point);

// One of the game's blocks in the new texture.
struct BlockFromGame {
  std::uint32_t column = 0, row = 0;       // in the new texture
  Dxt5Block bytes{};                       // its bytes there
  std::array<unsigned char, 64> pixels{};  // as they decode, RGBA row by row
};

// The game's blocks the glyph, placed at record (at its from_game's offset within the blocks),
// takes along: of the blocks its rectangle touches, each whose pixels the game's block at the same
// place of the picture gives, those in the rectangle with ink as they are (the base letter's,
// where its mark does not reach) and the others fully transparent. Ink of another glyph of the
// game in the block, outside the base letter, is made transparent in its alpha indices alone,
// which leaves every other pixel as it was (WithPixelsTransparent); a block where that cannot be
// done, where the mark reaches, cleared, or cut by the game's edge is left to be compressed
// again. None for a glyph without from_game, or when the game's texture has no DXT5 blocks to
// lend (another format is compressed again, or, 32-bit, stored as it is).
std::vector<BlockFromGame> BlocksFromGame(const GameFont& game, const GlyphToAdd& glyph,
                                          const GlyphRecord& record, const ClearedBlocks& cleared);

}  // namespace quib
