#include "game_font/stored_texture.h"

#include <algorithm>

#include "containers/dds_file.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/sibling_path.h"
#include "formats/messages.h"
#include "formats/picture/texture_codec.h"
#include "game_font/messages.h"
#include "platform/file_error.h"

namespace quib {

namespace {

// How many levels length bytes after the header hold: as many as the header counts, or else as
// many as fill them exactly (a container's payload, or unpacking's header over one: neither
// counts them), else the largest alone.
std::uint32_t LevelsHeld(const DdsTextureLayout& layout, std::uint64_t length) {
  const std::uint32_t full = FullChainLevels(layout.width, layout.height);
  if (layout.mip_count > 0) {
    if (layout.mip_count > full) {
      throw Exception(TooManyLevelsMessage(layout.mip_count, full, layout.width, layout.height));
    }
    const std::uint64_t needed = LevelsLength(layout, layout.mip_count);
    if (length < needed) {
      throw Exception(LevelsTooShortMessage(length, needed, layout.mip_count, layout.width,
                                            layout.height, layout.FormatName()));
    }
    return layout.mip_count;
  }
  for (std::uint32_t levels = full; levels > 1; --levels) {
    if (LevelsLength(layout, levels) == length) return levels;
  }
  return 1;
}

// The smaller levels' filter, from the levels below the largest when there are three or more:
// the largest may have been edited after the others were made (and it is the largest to decode).
std::optional<LevelFilter> FilterOf(const TextureStorage& storage,
                                    const std::vector<unsigned char>& bytes) {
  if (storage.levels < 2) return std::nullopt;
  const std::uint32_t first = storage.levels >= 3 ? 1 : 0;
  std::vector<RgbaPicture> levels;
  for (std::uint32_t level = first; level < storage.levels; ++level) {
    DdsTextureLayout layout = storage.layout;
    const LevelSize size = SizeOfLevel(layout.width, layout.height, level);
    layout.width = size.width;
    layout.height = size.height;
    const std::uint64_t offset = LevelsLength(storage.layout, level);
    levels.push_back(DecodeDdsPayload(
        layout, std::span(bytes).subspan(static_cast<std::size_t>(offset),
                                         static_cast<std::size_t>(layout.PayloadLength()))));
  }
  return TellLevelFilter(levels);
}

std::vector<unsigned char> ReadRest(InputFile& file, const std::filesystem::path& path,
                                    std::uint64_t length) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  if (file.Read(bytes.data(), bytes.size()) < bytes.size()) {
    throw StreamReadError(path, platform::FileError::kEndedEarly);
  }
  return bytes;
}

StoredTexture ReadContainerPayload(const BitmapFont& font) {
  StoredTexture stored;
  TextureStorage& storage = stored.storage;
  const TextureChunk& texture = font.texture;
  storage.layout.width = static_cast<std::uint32_t>(std::max(texture.scaleW, 0));
  storage.layout.height = static_cast<std::uint32_t>(std::max(texture.scaleH, 0));
  CheckTextureSides(storage.layout.width, storage.layout.height);
  storage.length = static_cast<std::uint64_t>(std::max(texture.ddsDataLength, 0));
  CheckPayloadLength(storage.length, storage.layout.PayloadLength(), storage.layout.width,
                     storage.layout.height);
  InputFile file(font.texture_file);
  // Checked against the file before its bytes are held, so a damaged length costs no memory.
  if (file.Size() < font.payload_offset || file.Size() - font.payload_offset < storage.length) {
    throw StreamReadError(font.texture_file, platform::FileError::kEndedEarly);
  }
  file.Seek(font.payload_offset);
  stored.bytes = ReadRest(file, font.texture_file, storage.length);
  storage.levels = LevelsHeld(storage.layout, storage.length);
  return stored;
}

StoredTexture ReadDdsTexture(const std::filesystem::path& path, const TextureChunk& texture) {
  StoredTexture stored;
  TextureStorage& storage = stored.storage;
  InputFile file(path);
  const DdsFileHeader header = ReadDdsFileHeader(file);
  storage.layout = header.layout;
  storage.header = header.bytes;
  if (static_cast<std::int64_t>(storage.layout.width) != texture.scaleW ||
      static_cast<std::int64_t>(storage.layout.height) != texture.scaleH) {
    throw Exception(TextureSizeDiffersMessage(storage.layout.width, storage.layout.height,
                                              texture.scaleW, texture.scaleH));
  }
  storage.length = file.Size() - kDdsHeaderSize;
  storage.levels = LevelsHeld(storage.layout, storage.length);
  stored.bytes = ReadRest(file, path, storage.length);
  return stored;
}

}  // namespace

std::uint32_t TextureStorage::LevelsFor(std::uint32_t width, std::uint32_t height) const {
  if (HasFullChain()) return FullChainLevels(width, height);
  return std::max(levels, 1u);
}

StoredTexture ReadStoredTexture(const BitmapFont& font) {
  return ReportingOutOfMemory([&] {
    StoredTexture stored;
    switch (font.texture_source) {
      case BitmapFont::TextureSource::kContainerPayload:
        stored = ReadContainerPayload(font);
        break;
      case BitmapFont::TextureSource::kDdsFile:
        try {
          stored = ReadDdsTexture(font.texture_file, font.texture);
        } catch (Exception& error) {
          if (!error.Location()) error.SetLocation({.file = font.texture_file});
          throw;
        }
        break;
      case BitmapFont::TextureSource::kPngFile:
        // The picture is the texture; the one beside it only lends what it can, and one that
        // cannot lend is passed over, its faults not this font's.
        try {
          stored = ReadDdsTexture(SiblingPath(font.texture_file, ".dds"), font.texture);
        } catch (const Exception&) {
          stored = StoredTexture{};
          stored.storage.layout.width = static_cast<std::uint32_t>(font.texture.scaleW);
          stored.storage.layout.height = static_cast<std::uint32_t>(font.texture.scaleH);
        }
        break;
    }
    stored.storage.filter = FilterOf(stored.storage, stored.bytes);
    return stored;
  });
}

}  // namespace quib
