/*
 * Writes a font held in memory, either as one container or as a descriptor with its texture files
 * beside it. Both ways pass the font's records on in the same order, glyphs before kerning pairs,
 * and copy the payload unchanged. Outputs are committed as the last step, so an exception on the
 * way leaves the commit undone.
 */
#include "containers/font_writing.h"

#include "containers/container_writing.h"
#include "containers/descriptor_output.h"
#include "files/sibling_path.h"
#include "formats/container/container_layout.h"

namespace quib {

std::size_t FontToWrite::KerningCount() const {
  // Runs of 3, 0 and 2 pairs give 5; an empty run adds nothing.
  std::size_t count = 0;
  for (const auto& run : kernings) count += run.size();
  return count;
}

void WriteFontContainer(const std::filesystem::path& path, const FontToWrite& font,
                        std::initializer_list<const InputFile*> inputs, ExistingTarget existing) {
  OutputFile container(path, inputs, existing);
  ContainerSink sink(container);
  WriteRecord(sink, font.header);
  // A first version that holds the place: FinishContainer overwrites it once the texture's offset
  // is known.
  WriteRecord(sink, font.records.size);
  WriteRecord(sink, GlyphTableHeader{kTagCcnt, static_cast<std::int32_t>(font.glyphs.size())});
  for (const GlyphRecord& glyph : font.glyphs) WriteRecord(sink, glyph);
  // The container has one kerning table, so its count covers the runs together and their
  // boundaries are not recorded.
  WriteRecord(sink, KerningTableHeader{kTagKern, static_cast<std::int32_t>(font.KerningCount())});
  for (const auto& run : font.kernings) {
    for (const KerningRecord& kerning : run) WriteRecord(sink, kerning);
  }
  // FinishContainer writes the texture chunk itself, with the length given here, so the lambda
  // must add exactly that many bytes.
  FinishContainer(container, font.records, font.payload.size(),
                  [&] { container.Write(font.payload.data(), font.payload.size()); });
  container.Commit();
}

std::vector<std::filesystem::path> WriteFontUnpacked(
    const std::filesystem::path& descriptor_path, const FontToWrite& font,
    const std::array<unsigned char, kDdsHeaderSize>& dds_header, const RgbaPicture* picture,
    std::initializer_list<const InputFile*> inputs, ExistingTarget existing) {
  const std::filesystem::path dds_path = SiblingPath(descriptor_path, ".dds");
  const std::filesystem::path png_path = SiblingPath(descriptor_path, ".png");
  OutputFile descriptor(descriptor_path, inputs, existing);
  WriteFontDescriptor(
      descriptor, font.header, font.records.size, font.records.texture,
      [&](const auto& visit) {
        for (const GlyphRecord& glyph : font.glyphs) visit(glyph);
      },
      [&](const auto& visit) {
        for (const auto& run : font.kernings) {
          for (const KerningRecord& kerning : run) visit(kerning);
        }
      });
  // Finished but not yet committed: the descriptor waits for the texture, so that neither appears
  // without the other.
  descriptor.Finish();
  OutputFile texture(dds_path, inputs, existing);
  texture.Write(dds_header.data(), dds_header.size());
  texture.Write(font.payload.data(), font.payload.size());
  texture.Finish();
  if (!picture) {
    CommitTogether({&descriptor, &texture});
    return {descriptor_path, dds_path};
  }
  // Opened and written after the texture is finished, and listed last in the commit, which keeps
  // the picture the newer of the two.
  OutputFile png(png_path, inputs, existing);
  WritePng(*picture,
           [&png](const unsigned char* data, std::size_t count) { png.Write(data, count); });
  CommitTogether({&descriptor, &texture, &png});
  return {descriptor_path, dds_path, png_path};
}

}  // namespace quib
