#include "glyphs/blocks_from_game.h"

#include <algorithm>

#include "errors/errors.h"
#include "formats/picture/pixels.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

constexpr std::size_t kPixelsInBlock = kBlockSide * kBlockSide;

std::uint32_t WithinBlock(std::int64_t coordinate) {
  return static_cast<std::uint32_t>((coordinate % kBlockSide + kBlockSide) % kBlockSide);
}

std::array<unsigned char, 64> Decoded(const Dxt5Block& block) {
  std::array<unsigned char, 64> pixels{};
  DecodeBlockRow(block, kBlockSide, BlockFormat::kDxt5, pixels);
  return pixels;
}

// The game's block at column, row of its texture, when the game's payload holds it whole.
std::optional<Dxt5Block> GameBlock(const GameFont& game, std::int64_t column, std::int64_t row) {
  const std::int64_t whole_columns = game.texture.width / kBlockSide;
  const std::int64_t whole_rows = game.texture.height / kBlockSide;
  if (column < 0 || row < 0 || column >= whole_columns || row >= whole_rows) return std::nullopt;
  const std::size_t row_bytes = BlockRowBytes(game.texture.width, BlockFormat::kDxt5);
  const std::size_t at = static_cast<std::size_t>(row) * row_bytes +
                         static_cast<std::size_t>(column) * BlockBytes(BlockFormat::kDxt5);
  QUIB_ASSERT(at + BlockBytes(BlockFormat::kDxt5) <= game.blocks.size());
  Dxt5Block block;
  std::copy_n(&game.blocks[at], block.size(), block.begin());
  return block;
}

struct BlockPlace {
  std::uint32_t column, row;  // in the new texture
};

// The game's block in its new place, when it gives what the glyph wants there: the glyph's
// pixels with ink as they are, every other pixel (in the rectangle or outside it) fully
// transparent, whatever its colour.
std::optional<BlockFromGame> Taken(const Dxt5Block& block, const RgbaPicture& picture,
                                   const GlyphRecord& record, BlockPlace place) {
  BlockFromGame taken{place.column, place.row, block, Decoded(block)};
  std::uint16_t to_clear = 0;
  for (std::size_t i = 0; i < kPixelsInBlock; ++i) {
    const std::int64_t u = std::int64_t{place.column} * kBlockSide +
                           static_cast<std::int64_t>(i % kBlockSide) - record.x;
    const std::int64_t v =
        std::int64_t{place.row} * kBlockSide + static_cast<std::int64_t>(i / kBlockSide) - record.y;
    const unsigned char* has = &taken.pixels[i * kPixelBytes];
    if (u >= 0 && v >= 0 && u < picture.width && v < picture.height) {
      const unsigned char* wanted = PixelAt(picture, u, v);
      if (wanted[3] != 0) {
        if (!std::equal(wanted, wanted + kPixelBytes, has))
          return std::nullopt;  // the mark reaches it
        continue;
      }
    }
    if (has[3] != 0) to_clear = static_cast<std::uint16_t>(to_clear | 1u << i);
  }
  if (to_clear == 0) return taken;
  const std::optional<Dxt5Block> cleared = WithPixelsTransparent(block, to_clear);
  if (!cleared) return std::nullopt;
  const std::array<unsigned char, 64> before = taken.pixels;
  taken.bytes = *cleared;
  taken.pixels = Decoded(taken.bytes);
  // Taken only as the format promises: the pixels cleared transparent, every other as it was.
  for (std::size_t i = 0; i < kPixelsInBlock; ++i) {
    const bool as_promised =
        (to_clear >> i & 1) != 0
            ? taken.pixels[i * kPixelBytes + 3] == 0
            : std::equal(&before[i * kPixelBytes], &before[i * kPixelBytes] + kPixelBytes,
                         &taken.pixels[i * kPixelBytes]);
    if (!as_promised) return std::nullopt;
  }
  return taken;
}

}  // namespace

RectanglePlace OffsetWithinBlock(TexturePoint point) {
  return {WithinBlock(point.x), WithinBlock(point.y)};
}

std::vector<BlockFromGame> BlocksFromGame(const GameFont& game, const GlyphToAdd& glyph,
                                          const GlyphRecord& record, const ClearedBlocks& cleared) {
  std::vector<BlockFromGame> taken;
  // Only a DXT5 texture lends its blocks: its first level comes first in GameFont's bytes.
  const DdsTextureLayout& stored = game.storage.layout;
  const bool lends =
      game.storage.levels > 0 && stored.compressed && stored.blocks == BlockFormat::kDxt5 &&
      stored.width == game.texture.width && stored.height == game.texture.height &&
      game.blocks.size() >=
          BlockPayloadLength(game.texture.width, game.texture.height, BlockFormat::kDxt5);
  if (!glyph.from_game || !lends || record.width <= 0 || record.height <= 0) return taken;
  const TexturePoint from = *glyph.from_game;
  const RectanglePlace offset = OffsetWithinBlock(from);
  QUIB_ASSERT(WithinBlock(record.x) == offset.x && WithinBlock(record.y) == offset.y);
  for (std::int64_t row = record.y / kBlockSide; row * kBlockSide < record.y + record.height;
       ++row) {
    for (std::int64_t column = record.x / kBlockSide; column * kBlockSide < record.x + record.width;
         ++column) {
      // The same place of the picture in the game's texture: a block there too.
      const std::int64_t game_column = (column * kBlockSide - record.x + from.x) / kBlockSide;
      const std::int64_t game_row = (row * kBlockSide - record.y + from.y) / kBlockSide;
      const bool inside = game_column >= 0 && game_row >= 0;
      if (inside && cleared.IsCleared(static_cast<std::uint32_t>(game_column),
                                      static_cast<std::uint32_t>(game_row))) {
        continue;
      }
      const std::optional<Dxt5Block> block = GameBlock(game, game_column, game_row);
      if (!block) continue;
      const BlockPlace place{static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row)};
      if (auto kept = Taken(*block, glyph.picture, record, place)) taken.push_back(*kept);
    }
  }
  return taken;
}

}  // namespace quib
