/*
 * Reads a bitmap font from a container or from an XML descriptor into one BitmapFont, and its
 * texture's pixels in a separate step. A descriptor is first turned into the records that packing
 * would write, so both kinds go through ReadRecords and its checks. ReadBitmapFont notes where the
 * texture lies (its kind of source, file and offset) without decoding it; ReadBitmapFontTexture
 * relies on those fields to open the file and choose how to read it.
 */
#include "game_font/bitmap_font.h"

#include <algorithm>
#include <span>
#include <string>

#include "containers/dds_file.h"
#include "containers/font_records.h"
#include "containers/pack.h"
#include "containers/streaming_font_reader.h"
#include "containers/texture_picture.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/sibling_path.h"
#include "formats/container/container_layout.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "formats/text/ascii.h"
#include "game_font/messages.h"
#include "platform/path_text.h"

namespace quib {

namespace fs = std::filesystem;

namespace {

// The records packing writes before the texture, kept as bytes to be read back as a container's.
class RecordBytes : public RecordSink {
 public:
  // Appends at the end and leaves position_ alone, so reading starts at the first record once
  // writing is done.
  void Write(const unsigned char* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }
  // Gives fewer bytes than asked when fewer are left, and 0 at the end.
  std::size_t Read(void* data, std::size_t count) {
    const std::size_t taken = std::min(count, bytes_.size() - position_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), taken,
                static_cast<unsigned char*>(data));
    position_ += taken;
    return taken;
  }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return bytes_.size(); }
  // The position must be at most Size(): Read subtracts it from the size in unsigned arithmetic.
  void Seek(std::uint64_t position) { position_ = static_cast<std::size_t>(position); }

 private:
  std::vector<unsigned char> bytes_;
  std::size_t position_ = 0;
};

// File is an InputFile for a container and a RecordBytes for a descriptor; both offer the same
// reading and seeking calls.
template <class File>
void ReadRecords(File& file, BitmapFont& font) {
  ContainerReader reader(file);
  const ContainerLayout layout = CheckContainer(reader);
  font.header = layout.header;
  font.size = layout.size;
  font.texture = layout.texture;
  // Noted before the seeks below move the file: the payload begins where the checked chunks end.
  const std::uint64_t after_texture_chunk = file.Position();
  file.Seek(layout.glyphs_offset);
  reader.template ReadEach<GlyphRecord>(
      layout.glyphs.charCount, kInvalidNrek,
      [&](const GlyphRecord& glyph) { font.glyphs.push_back(glyph); });
  file.Seek(layout.kernings_offset);
  reader.template ReadEach<KerningRecord>(
      layout.kernings.kerningCount, kInvalidSddq,
      [&](const KerningRecord& kerning) { font.kernings.push_back(kerning); });
  font.payload_offset = after_texture_chunk;
}

void ReadDescriptorFont(const fs::path& descriptor_path, BitmapFont& font) {
  InputFile descriptor(descriptor_path);
  StreamingFontReader reader(descriptor_path);
  reader.Read(descriptor);
  if (!reader.HasFont()) ThrowNoFont(descriptor_path);
  RecordBytes records;
  const FontRecords values = reader.WriteRecords(records);
  // The texture chunk follows the tables as packing writes it, its payload length unknown yet.
  WriteRecord(records, values.texture);
  ReadRecords(records, font);
  // ReadRecords took these two from the records in memory, which no payload follows. They are
  // replaced because the pixels come from a file beside the descriptor.
  font.texture.ddsDataLength = 0;
  font.payload_offset = kDdsHeaderSize;

  const fs::path png = SiblingPath(descriptor_path, ".png");
  font.texture_file = SiblingPath(descriptor_path, ".dds");
  font.texture_source = BitmapFont::TextureSource::kDdsFile;
  // The .dds is the choice unless the .png changed after it. Source and file are set together,
  // since ReadTexturePixels picks its decoder by texture_source and not by the file's name.
  if (ChangedAfter(png, font.texture_file)) {
    font.texture_source = BitmapFont::TextureSource::kPngFile;
    font.texture_file = png;
  }
}

}  // namespace

// emplace leaves an id already present as it is, so for ids 65, 66, 65 a search for 65 finds the
// first glyph. The map points into the caller's vector, which must outlive it and must not
// reallocate meanwhile.
FirstGlyphs::FirstGlyphs(const std::vector<GlyphRecord>& glyphs) {
  first_.reserve(glyphs.size());
  for (const GlyphRecord& glyph : glyphs) first_.emplace(glyph.id, &glyph);
}

const GlyphRecord* FirstGlyphs::Find(std::int32_t id) const {
  const auto found = first_.find(id);
  return found == first_.end() ? nullptr : found->second;
}

bool IsDescriptorName(const fs::path& path) {
  // The name alone decides, not the contents; a path without this ending is read as a container.
  return EndsWithIgnoringAsciiCase(platform::PathText(path.filename()), ".xml");
}

std::vector<fs::path> FilesOfFont(const fs::path& path) {
  if (!IsDescriptorName(path)) return {path};
  // Both possible textures are listed, whichever of them reading would choose and whether or not
  // they exist.
  return {path, SiblingPath(path, ".dds"), SiblingPath(path, ".png")};
}

BitmapFont ReadBitmapFont(const fs::path& path) {
  return ReportingOutOfMemory([&] {
    BitmapFont font;
    if (IsDescriptorName(path)) {
      ReadDescriptorFont(path, font);
    } else {
      InputFile container(path);
      ReadRecords(container, font);
      // The texture lies in the container itself, at the payload_offset that ReadRecords set.
      font.texture_source = BitmapFont::TextureSource::kContainerPayload;
      font.texture_file = path;
    }
    return font;
  });
}

namespace {

// The texture's pixels from its file, as its kind of file stores them.
RgbaPicture ReadTexturePixels(const BitmapFont& font, InputFile& file) {
  const TextureChunk& texture = font.texture;
  if (font.texture_source == BitmapFont::TextureSource::kPngFile) {
    return ReadPng(
        [&file](unsigned char* data, std::size_t count) { return file.Read(data, count); },
        file.Size(),
        [&](std::uint32_t picture_width, std::uint32_t picture_height) {
          CheckPictureSize(picture_width, picture_height, texture);
        });
  }
  DdsTextureLayout layout;
  if (font.texture_source == BitmapFont::TextureSource::kDdsFile) {
    layout = ReadDdsFileHeader(file).layout;
    // Compared as signed 64-bit values, because in 32 bits an unsigned side of 4294967295 would
    // equal a signed -1.
    if (static_cast<std::int64_t>(layout.width) != texture.scaleW ||
        static_cast<std::int64_t>(layout.height) != texture.scaleH) {
      throw Exception(
          TextureSizeDiffersMessage(layout.width, layout.height, texture.scaleW, texture.scaleH));
    }
  } else {
    // A container's payload has no header: it is DXT5, as packing and unpacking take it.
    layout.width = static_cast<std::uint32_t>(texture.scaleW);
    // The casts keep the values, as ReadBitmapFontTexture has already refused sides below 1.
    layout.height = static_cast<std::uint32_t>(texture.scaleH);
    const std::uint64_t size = file.Size();
    // The payload is as long as the chunk declares or as the file has left, whichever is less. The
    // inner min keeps the subtraction from wrapping: a file of 100 bytes with its payload at 120
    // has 0 left.
    CheckPayloadLength(std::min(size - std::min(size, font.payload_offset),
                                static_cast<std::uint64_t>(texture.ddsDataLength)),
                       layout.PayloadLength(), layout.width, layout.height);
    file.Seek(font.payload_offset);
  }
  RgbaPicture picture{layout.width, layout.height,
                      std::vector<unsigned char>(std::size_t{layout.width} * layout.height * 4)};
  // Widened before multiplying, so that the offsets below are not computed in 32 bits. At a width
  // of 256 a row is 1024 bytes, and rows from y = 4 go to byte 4096.
  const std::size_t row_bytes = std::size_t{layout.width} * 4;
  // No offset is passed, so the file must already stand at the first block: after the header just
  // read for a .dds, at payload_offset for a container.
  DecodeTextureRows(file, layout, [&](std::uint32_t y, std::span<const unsigned char> rows) {
    std::copy(rows.begin(), rows.end(), picture.pixels.begin() + y * row_bytes);
  });
  return picture;
}

}  // namespace

RgbaPicture ReadBitmapFontTexture(const BitmapFont& font) {
  return ReportingOutOfMemory([&] {
    const TextureChunk& texture = font.texture;
    // A side of 0 or below is refused as a side of 0: the descriptor's or the container's value.
    CheckTextureSides(static_cast<std::uint32_t>(std::max(texture.scaleW, 0)),
                      static_cast<std::uint32_t>(std::max(texture.scaleH, 0)));
    // The size check stays outside the try, since its values come from the descriptor or container
    // and an error in them should not name the texture's file.
    try {
      InputFile file(font.texture_file);
      return ReadTexturePixels(font, file);
    } catch (Exception& error) {
      // A texture beside a descriptor is a file of its own, which the error names.
      if (font.texture_source != BitmapFont::TextureSource::kContainerPayload &&
          !error.Location()) {
        // Set through the reference on the exception in flight, so the bare throw below carries it
        // on. An error that already has a location keeps its own.
        error.SetLocation({.file = font.texture_file});
      }
      throw;
    }
  });
}

}  // namespace quib
