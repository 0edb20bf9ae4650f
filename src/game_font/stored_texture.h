#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/picture/dds.h"
#include "formats/picture/texture_levels.h"
#include "formats/picture/texture_rewrite.h"
#include "game_font/bitmap_font.h"

namespace quib {

// A game's texture as it is stored, to be written again the same way: its format and header, the
// levels it holds and the bytes that follow them.
struct TextureStorage {
  // The format, and the largest level's size; a container's payload is DXT5, as packing takes it.
  DdsTextureLayout layout;
  // A DDS file's own header; none for a container's payload, which has none of its own.
  std::optional<std::array<unsigned char, kDdsHeaderSize>> header;
  // The levels held, the largest included: as many as the header counts, or else as many as the
  // bytes hold exactly (a container's payload, or unpacking's header over it), else 1. 0 when
  // there is no stored texture (a picture without a texture beside it that can lend).
  std::uint32_t levels = 0;
  std::uint64_t length = 0;  // every byte after the header: the levels, then what follows them
  // The filter the smaller levels were made with, when they tell it (TellLevelFilter).
  std::optional<LevelFilter> filter;

  std::uint64_t LevelsLength() const { return quib::LevelsLength(layout, levels); }
  // Bytes after the levels, which no reader of the texture's levels reads: kept as they are.
  std::uint64_t BytesAfterLevels() const { return length - LevelsLength(); }
  bool HasFullChain() const {
    return levels > 1 && levels == FullChainLevels(layout.width, layout.height);
  }
  // How many levels a texture of width x height stored in its place holds: the full chain of its
  // own size when this had the full chain, else as many as this (1 when there is none).
  std::uint32_t LevelsFor(std::uint32_t width, std::uint32_t height) const;
  // The filter that makes the smaller levels again: the one told, else the box filter.
  LevelFilter FilterToUse() const { return filter.value_or(LevelFilter::kBox); }
};

struct StoredTexture {
  TextureStorage storage;
  std::vector<unsigned char> bytes;  // every byte after the header, storage.length of them
};

// A font's texture as stored: a container's payload whole, or its NAME.dds after its header (for
// a descriptor whose texture is NAME.png, the NAME.dds beside it, when that is of the picture's
// size). Throws Exception when it cannot be read: as ReadBitmapFontTexture does, and when a header
// counts more levels than the texture has or the file holds; the error of a file beside a
// descriptor is located in it.
StoredTexture ReadStoredTexture(const BitmapFont& font);

}  // namespace quib
