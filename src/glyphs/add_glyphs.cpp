#include "glyphs/add_glyphs.h"

#include <algorithm>
#include <array>

#include "containers/font_writing.h"
#include "errors/errors.h"
#include "files/sibling_path.h"
#include "font_file/font_atlas.h"
#include "formats/picture/dds.h"
#include "formats/picture/pixels.h"
#include "formats/picture/texture_codec.h"
#include "formats/picture/texture_rewrite.h"
#include "game_font/stored_texture.h"
#include "glyphs/blocks_from_game.h"
#include "glyphs/messages.h"

namespace quib {

namespace fs = std::filesystem;

namespace {

void Grow(RgbaPicture& picture, TextureSize size) {
  if (size.width == picture.width && size.height == picture.height) return;
  RgbaPicture grown = TransparentPicture(size.width, size.height);
  Blit(picture, grown, 0, 0);
  picture = std::move(grown);
}

// Requires the glyph's place within the texture.
void Draw(RgbaPicture& texture, const GlyphToAdd& glyph, const GlyphRecord& record) {
  const PixelRect place = RectOf(glyph.picture).Moved(record.x, record.y);
  QUIB_ASSERT(place.ClippedTo(texture.width, texture.height) == place);
  Blit(glyph.picture, texture, record.x, record.y);
}

// Which blocks of the texture change: those the glyphs draw on and those cleared (blocks of the
// grown texture).
std::vector<bool> ChangedBlocks(const GlyphAddition& addition, TextureSize texture) {
  const std::uint32_t columns = (texture.width + kBlockSide - 1) / kBlockSide;
  const std::uint32_t rows = (texture.height + kBlockSide - 1) / kBlockSide;
  std::vector<bool> changed(std::size_t{columns} * rows);
  for (const GlyphRecord& record : addition.records) {
    if (record.width <= 0 || record.height <= 0) continue;
    for (std::int32_t y = record.y / 4; y * 4 < record.y + record.height; ++y) {
      for (std::int32_t x = record.x / 4; x * 4 < record.x + record.width; ++x) {
        changed[static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)] = true;
      }
    }
  }
  for (std::uint32_t row = 0; row < addition.cleared.Rows(); ++row) {
    for (std::uint32_t column = 0; column < addition.cleared.Columns(); ++column) {
      if (addition.cleared.IsCleared(column, row))
        changed[std::size_t{row} * columns + column] = true;
    }
  }
  return changed;
}

// The records as written: the game's, each replaced one in its place, then the new ones.
std::vector<GlyphRecord> GlyphsWritten(const BitmapFont& font, const GlyphAddition& addition) {
  std::vector<GlyphRecord> glyphs = font.glyphs;
  for (std::size_t i = 0; i < addition.records.size(); ++i) {
    if (addition.replaces[i]) {
      glyphs[*addition.replaces[i]] = addition.records[i];
    } else {
      glyphs.push_back(addition.records[i]);
    }
  }
  return glyphs;
}

// The game's blocks the new glyphs take along (BlocksFromGame), row by row; looked for while the
// game's texture is as it was read.
std::vector<BlockFromGame> BlocksTakenFromGame(const GameFont& game, const GlyphsToAdd& added,
                                               const GlyphAddition& addition) {
  std::vector<BlockFromGame> taken;
  for (std::size_t i = 0; i < added.glyphs.size(); ++i) {
    const std::vector<BlockFromGame> blocks =
        BlocksFromGame(game, added.glyphs[i], addition.records[i], addition.cleared);
    taken.insert(taken.end(), blocks.begin(), blocks.end());
  }
  std::stable_sort(taken.begin(), taken.end(),
                   [](const BlockFromGame& a, const BlockFromGame& b) { return a.row < b.row; });
  return taken;
}

// The taken blocks' pixels drawn in their new places.
void DrawTaken(RgbaPicture& texture, const std::vector<BlockFromGame>& taken) {
  for (const BlockFromGame& block : taken) {
    QUIB_ASSERT(std::uint64_t{block.column + 1} * kBlockSide <= texture.width &&
                std::uint64_t{block.row + 1} * kBlockSide <= texture.height);
    for (std::uint32_t y = 0; y < kBlockSide; ++y) {
      const std::size_t row = std::size_t{block.row} * kBlockSide + y;
      std::copy_n(&block.pixels[y * kBlockSide * kPixelBytes], kBlockSide * kPixelBytes,
                  PixelAt(texture, std::int64_t{block.column} * kBlockSide, row));
    }
  }
}

// The texture stored again as the game's was (RewriteTexture): in its format, with as many levels,
// what did not change kept bit for bit, and the bytes after its levels kept as they were. For a
// picture NAME.png, which may differ anywhere from the texture beside it, nothing is taken as
// unchanged: that texture's blocks are kept where they decode to the picture's pixels. A block a
// new glyph took from the game (taken, row by row) is lent in its new place.
std::vector<unsigned char> EncodeTexture(const RgbaPicture& picture, const GameFont& game,
                                         const GlyphAddition& addition,
                                         const std::vector<BlockFromGame>& taken) {
  const TextureStorage& storage = game.storage;
  const bool edited_elsewhere = game.font.texture_source == BitmapFont::TextureSource::kPngFile;
  const std::vector<bool> changed = edited_elsewhere
                                        ? std::vector<bool>{}
                                        : ChangedBlocks(addition, {picture.width, picture.height});
  std::vector<LentBlock> lent;
  for (const BlockFromGame& block : taken) {
    LentBlock& place = lent.emplace_back(LentBlock{block.column, block.row});
    std::copy(block.bytes.begin(), block.bytes.end(), place.bytes.begin());
  }
  std::vector<unsigned char> payload =
      RewriteTexture({storage.layout, storage.levels, game.blocks}, picture, changed,
                     storage.LevelsFor(picture.width, picture.height), storage.FilterToUse(), lent);
  const auto after_levels =
      game.blocks.begin() + static_cast<std::ptrdiff_t>(storage.LevelsLength());
  if (storage.levels > 0) payload.insert(payload.end(), after_levels, game.blocks.end());
  return payload;
}

// The header of the texture written beside a descriptor: the game's own, for its new size and
// levels, or unpacking's when there is none.
std::array<unsigned char, kDdsHeaderSize> TextureHeader(const TextureStorage& storage,
                                                        TextureSize size) {
  if (!storage.header) {
    return MakeDdsHeader(static_cast<std::int32_t>(size.width),
                         static_cast<std::int32_t>(size.height));
  }
  return ResizedDdsHeader(*storage.header, storage.layout, size.width, size.height,
                          storage.LevelsFor(size.width, size.height));
}

}  // namespace

GameFont ReadGameFont(const fs::path& path) {
  return ReportingOutOfMemory([&] {
    GameFont game;
    game.font = ReadBitmapFont(path);
    const bool picture = game.font.texture_source == BitmapFont::TextureSource::kPngFile;
    // A picture is read before the texture beside it, whose bytes are then not held while the
    // picture is decoded; a texture's pixels are decoded from the bytes held, so that they are
    // those of the blocks kept.
    if (picture) game.texture = ReadBitmapFontTexture(game.font);
    StoredTexture stored = ReadStoredTexture(game.font);
    if (!picture) game.texture = DecodeDdsPayload(stored.storage.layout, stored.bytes);
    if (stored.storage.levels > 0 && !stored.storage.layout.HasAlpha()) {
      Exception error(TextureWithoutAlphaMessage(stored.storage.layout.FormatName()));
      const fs::path file =
          picture ? SiblingPath(game.font.texture_file, ".dds") : game.font.texture_file;
      if (game.font.texture_source != BitmapFont::TextureSource::kContainerPayload) {
        error.SetLocation({.file = file});
      }
      throw error;
    }
    game.blocks = std::move(stored.bytes);
    game.storage = stored.storage;
    game.measures = MeasureFont(game.font, game.texture);
    return game;
  });
}

std::uint32_t NewGlyphSpacing() { return FontAtlasOptions{}.spacing; }

GlyphAddition PlanGlyphAddition(const GameFont& game, const GlyphsToAdd& added,
                                std::optional<TextureSize> asked) {
  return ReportingOutOfMemory([&] {
    GlyphAddition addition;
    const FirstGlyphs first = game.font.Lookup();
    std::vector<bool> replaced(game.font.glyphs.size());
    std::vector<RectangleSize> sizes;
    std::vector<RectanglePlace> offsets;
    for (const GlyphToAdd& glyph : added.glyphs) {
      sizes.push_back({glyph.picture.width, glyph.picture.height});
      offsets.push_back(glyph.from_game ? OffsetWithinBlock(*glyph.from_game) : RectanglePlace{});
      const GlyphRecord* old = first.Find(static_cast<std::int32_t>(glyph.character));
      std::optional<std::size_t> index;
      if (old) {
        index = static_cast<std::size_t>(old - game.font.glyphs.data());
        QUIB_ASSERT(!replaced[*index]);  // each character once
        replaced[*index] = true;
      }
      addition.replaces.push_back(index);
    }
    std::vector<GlyphRecord> kept_glyphs, replaced_glyphs;
    for (std::size_t i = 0; i < game.font.glyphs.size(); ++i) {
      (replaced[i] ? replaced_glyphs : kept_glyphs).push_back(game.font.glyphs[i]);
    }
    addition.cleared = ClearedBlocks(kept_glyphs, replaced_glyphs, game.texture, NewGlyphSpacing());
    const FreeBlocks free(kept_glyphs, game.texture, NewGlyphSpacing(), addition.cleared);
    const GlyphPlacement placement = PlaceNewGlyphs(free, sizes, NewGlyphSpacing(), asked, offsets);
    addition.texture = placement.texture;
    addition.grows = placement.texture.width != game.texture.width ||
                     placement.texture.height != game.texture.height;
    for (std::size_t i = 0; i < added.glyphs.size(); ++i) {
      const GlyphToAdd& glyph = added.glyphs[i];
      GlyphRecord record;
      if (addition.replaces[i]) {
        record = game.font.glyphs[*addition.replaces[i]];
      } else {
        record.id = static_cast<std::int32_t>(glyph.character);
        record.page = 0;
        record.chnl = 15;  // all four channels, as make-font's glyphs
      }
      record.x = static_cast<std::int32_t>(placement.places[i].x);
      record.y = static_cast<std::int32_t>(placement.places[i].y);
      record.width = static_cast<std::int32_t>(glyph.picture.width);
      record.height = static_cast<std::int32_t>(glyph.picture.height);
      record.xoffset = glyph.xoffset;
      record.yoffset = glyph.yoffset;
      record.xadvance = glyph.xadvance;
      addition.records.push_back(record);
    }
    return addition;
  });
}

std::vector<fs::path> WriteFontWithGlyphs(GameFont& game, const GlyphsToAdd& added,
                                          const GlyphAddition& addition, const fs::path& output,
                                          ExistingTarget existing) {
  return ReportingOutOfMemory([&] {
    const std::vector<BlockFromGame> taken = BlocksTakenFromGame(game, added, addition);
    addition.cleared.Clear(game.texture);
    Grow(game.texture, addition.texture);
    for (std::size_t i = 0; i < added.glyphs.size(); ++i) {
      Draw(game.texture, added.glyphs[i], addition.records[i]);
    }
    DrawTaken(game.texture, taken);
    const std::vector<unsigned char> payload = EncodeTexture(game.texture, game, addition, taken);
    FontRecords records{game.font.size, game.font.texture};
    if (addition.grows) {
      records.size.scaleW = records.texture.scaleW =
          static_cast<std::int32_t>(addition.texture.width);
      records.size.scaleH = records.texture.scaleH =
          static_cast<std::int32_t>(addition.texture.height);
    }
    const std::vector<GlyphRecord> glyphs = GlyphsWritten(game.font, addition);
    const FontToWrite font{
        game.font.header, records, glyphs, {game.font.kernings, added.kernings}, payload};
    if (game.font.texture_source == BitmapFont::TextureSource::kContainerPayload) {
      WriteFontContainer(output, font, {}, existing);
      return std::vector<fs::path>{output};
    }
    // The picture too when the game's texture was that picture.
    const bool picture = game.font.texture_source == BitmapFont::TextureSource::kPngFile;
    return WriteFontUnpacked(output, font,
                             TextureHeader(game.storage, {game.texture.width, game.texture.height}),
                             picture ? &game.texture : nullptr, {}, existing);
  });
}

}  // namespace quib
