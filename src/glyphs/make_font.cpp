#include "glyphs/make_font.h"

#include <algorithm>

#include "containers/container_writing.h"
#include "containers/descriptor_output.h"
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

constexpr std::int32_t kPages = 1;

void WriteContainer(const std::filesystem::path& path, InputFile& font_input,
                    const FontAtlas& atlas, const FileHeader& header, const FontRecords& records,
                    const std::vector<unsigned char>& payload, ExistingTarget existing) {
  OutputFile container(path, {&font_input}, existing);
  ContainerSink sink(container);
  WriteRecord(sink, header);
  WriteRecord(sink, records.size);
  WriteRecord(sink, GlyphTableHeader{kTagCcnt, static_cast<std::int32_t>(atlas.glyphs.size())});
  for (const GlyphRecord& glyph : atlas.glyphs) WriteRecord(sink, glyph);
  WriteRecord(sink, KerningTableHeader{kTagKern, static_cast<std::int32_t>(atlas.kernings.size())});
  for (const KerningRecord& kerning : atlas.kernings) WriteRecord(sink, kerning);
  FinishContainer(container, records, payload.size(),
                  [&] { container.Write(payload.data(), payload.size()); });
  container.Commit();
}

// NAME.xml, NAME.dds and NAME.png, as unpacking would write them, committed together; path is
// the descriptor's, or the container's it stands for.
void WriteUnpacked(const std::filesystem::path& path, InputFile& font_input, const FontAtlas& atlas,
                   const FileHeader& header, const FontRecords& records,
                   const std::vector<unsigned char>& payload, ExistingTarget existing) {
  OutputFile descriptor(IsDescriptorName(path) ? path : SiblingPath(path, ".xml"), {&font_input},
                        existing);
  WriteFontDescriptor(
      descriptor, header, records.size, records.texture,
      [&](const auto& visit) {
        for (const GlyphRecord& glyph : atlas.glyphs) visit(glyph);
      },
      [&](const auto& visit) {
        for (const KerningRecord& kerning : atlas.kernings) visit(kerning);
      });
  descriptor.Finish();
  OutputFile texture(SiblingPath(path, ".dds"), {&font_input}, existing);
  const auto dds_header = MakeDdsHeader(records.texture.scaleW, records.texture.scaleH);
  texture.Write(dds_header.data(), dds_header.size());
  texture.Write(payload.data(), payload.size());
  texture.Finish();
  OutputFile picture(SiblingPath(path, ".png"), {&font_input}, existing);
  WritePng(atlas.picture, [&picture](const unsigned char* data, std::size_t count) {
    picture.Write(data, count);
  });
  CommitTogether({&descriptor, &texture, &picture});
}

MadeFont MakeFont(const std::filesystem::path& font_file,
                  const std::filesystem::path& container_path, const FontAtlasOptions& options,
                  bool unpacked, const FontToReplace* like, ExistingTarget existing) {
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
  records.size.size = options.pixel_size;
  records.size.scaleW = static_cast<std::int32_t>(atlas.picture.width);
  records.size.scaleH = static_cast<std::int32_t>(atlas.picture.height);
  records.texture.scaleW = records.size.scaleW;
  records.texture.scaleH = records.size.scaleH;
  records.texture.ddsDataLength = static_cast<std::int32_t>(payload.size());
  if (unpacked) {
    WriteUnpacked(container_path, font_input, atlas, header, records, payload, existing);
  } else {
    WriteContainer(container_path, font_input, atlas, header, records, payload, existing);
  }
  return {atlas.glyphs.size(),  atlas.kernings.size(), atlas.missing,    atlas.picture.width,
          atlas.picture.height, atlas.covered_pixels,  atlas.face_count, atlas.kerning_read};
}

}  // namespace

std::vector<unsigned char> ReadFontFile(InputFile& file) {
  const std::uint64_t size = file.Size();
  if (size > kLargestFontFile) throw Exception(FontFileTooLargeMessage(kLargestFontFile));
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) throw EReadError(kStreamReadError);
  return bytes;
}

FontToReplace ReadFontToReplace(const std::filesystem::path& container) {
  return ReportingOutOfMemory([&] {
    InputFile file(container);
    ContainerReader reader(file);
    const ContainerLayout layout = CheckContainer(reader);
    FontToReplace font{layout.header, layout.size, layout.texture, {}};
    file.Seek(layout.glyphs_offset);
    reader.ReadEach<GlyphRecord>(layout.glyphs.charCount, kInvalidNrek,
                                 [&](const GlyphRecord& glyph) {
                                   if (glyph.id >= 0 && glyph.id <= 0x10FFFF) {
                                     font.characters.push_back(static_cast<char32_t>(glyph.id));
                                   }
                                 });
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
