/*
 * Turns a font file into a game font container, or into the unpacked descriptor, texture and
 * picture. The file is read whole, drawn into an atlas and compressed to DXT5, and the records are
 * filled from that atlas and the options before one call writes the result. Values from a
 * container being replaced come in through a separate read, whose result the caller passes on as a
 * pointer that may be null.
 */
#include "glyphs/make_font.h"

#include <algorithm>

#include "containers/font_writing.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/sibling_path.h"
#include "formats/container/container_layout.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "game_font/bitmap_font.h"
#include "glyphs/messages.h"

namespace quib {

namespace {

// Far beyond any font file; a bound on what is read into memory.
constexpr std::uint64_t kLargestFontFile = std::uint64_t{256} << 20;

// Used only when no container is replaced; otherwise that container's p is carried over, whatever
// it is.
constexpr std::int32_t kPages = 1;

MadeFont MakeFont(const std::filesystem::path& font_file,
                  const std::filesystem::path& container_path, const FontAtlasOptions& options,
                  bool unpacked, const FontToReplace* like, ExistingTarget existing) {
  // Stays open until the function returns, because both writers are given its address along with
  // the output.
  InputFile font_input(font_file);
  const FontAtlas atlas = BuildFontAtlas(ReadFontFile(font_input), options);
  const std::vector<unsigned char> payload = EncodeDxt5Payload(atlas.picture);

  FileHeader header;
  FontRecords records;
  if (like) {
    header.u1 = like->header.u1;
    records.size.u3 = like->size.u3;
    records.size.u4 = like->size.u4;
    records.size.u5 = like->size.u5;
    records.size.p = like->size.p;
    records.texture.u1 = like->texture.u1;
    records.texture.size = like->texture.size;
  } else {
    records.size.p = kPages;
  }
  // Set after both branches, so the size and dimensions describe the new atlas even when other
  // values come from the replaced container.
  records.size.size = options.pixel_size;
  records.size.scaleW = static_cast<std::int32_t>(atlas.picture.width);
  records.size.scaleH = static_cast<std::int32_t>(atlas.picture.height);
  records.texture.scaleW = records.size.scaleW;
  records.texture.scaleH = records.size.scaleH;
  // Counts the compressed blocks without the DDS header, which is made separately. DXT5 takes 16
  // bytes for 4 x 4 pixels, so a single 256 x 256 level is 64 * 64 * 16 = 65536 bytes.
  records.texture.ddsDataLength = static_cast<std::int32_t>(payload.size());
  const FontToWrite font{header, records, atlas.glyphs, {atlas.kernings}, payload};
  if (unpacked) {
    // path is the descriptor's, or the container's it stands for.
    const std::filesystem::path descriptor =
        IsDescriptorName(container_path) ? container_path : SiblingPath(container_path, ".xml");
    WriteFontUnpacked(descriptor, font,
                      MakeDdsHeader(records.texture.scaleW, records.texture.scaleH), &atlas.picture,
                      {&font_input}, existing);
  } else {
    WriteFontContainer(container_path, font, {&font_input}, existing);
  }
  // Characters the font lacks do not stop the writing; they are handed back for the caller to
  // report.
  return {atlas.glyphs.size(),  atlas.kernings.size(), atlas.missing,    atlas.picture.width,
          atlas.picture.height, atlas.covered_pixels,  atlas.face_count, atlas.kerning_read};
}

}  // namespace

std::vector<unsigned char> ReadFontFile(InputFile& file) {
  const std::uint64_t size = file.Size();
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly the bound is accepted.
  if (size > kLargestFontFile) throw Exception(FontFileTooLargeMessage(kLargestFontFile));
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // A short read is an error, since the rest of the buffer would otherwise pass as zero bytes of
  // the font.
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) throw EReadError(kStreamReadError);
  return bytes;
}

FontToReplace ReadFontToReplace(const std::filesystem::path& container) {
  return ReportingOutOfMemory([&] {
    InputFile file(container);
    ContainerReader reader(file);
    const ContainerLayout layout = CheckContainer(reader);
    FontToReplace font{layout.header, layout.size, layout.texture, {}};
    // The check yields the layout but not the glyph ids, so the glyph table is gone through again
    // from its start.
    file.Seek(layout.glyphs_offset);
    reader.ReadEach<GlyphRecord>(layout.glyphs.charCount, kInvalidNrek,
                                 [&](const GlyphRecord& glyph) {
                                   // Tested while still signed: an id of -1 would become
                                   // 0xFFFFFFFF as a char32_t.
                                   if (glyph.id >= 0 && glyph.id <= 0x10FFFF) {
                                     font.characters.push_back(static_cast<char32_t>(glyph.id));
                                   }
                                 });
    // Sorting comes first because unique drops only neighbouring repeats: ids 66, 65, 66 become
    // 65, 66.
    std::sort(font.characters.begin(), font.characters.end());
    font.characters.erase(std::unique(font.characters.begin(), font.characters.end()),
                          font.characters.end());
    return font;
  });
}

MadeFont MakeFontFile(const std::filesystem::path& font_file,
                      const std::filesystem::path& container_path, const FontAtlasOptions& options,
                      bool unpacked, const FontToReplace* like, ExistingTarget existing) {
  return ReportingOutOfMemory(
      [&] { return MakeFont(font_file, container_path, options, unpacked, like, existing); });
}

}  // namespace quib
