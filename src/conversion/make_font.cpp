/*
 * Builds a container from a font file: the glyphs are drawn into one atlas picture, the picture is
 * compressed, and the records are written with the payload after them. The atlas and payload are
 * complete before the output is opened, so a font that cannot be used fails without an output
 * being started. Commit comes last, once everything has been written.
 */
#include "conversion/make_font.h"

#include "conversion/container_writing.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "errors/errors.h"
#include "formats/texture_codec.h"

namespace quib {

namespace {

// Far beyond any font file; a bound on what is read into memory.
constexpr std::uint64_t kLargestFontFile = std::uint64_t{256} << 20;

constexpr std::int32_t kPages = 1;

// A file of exactly 256 MiB is accepted. The size is checked before the vector is allocated, and
// the message spells the limit out, so it must change along with kLargestFontFile. A file that
// shrinks between Size and Read gives a short read, reported as a read error.
std::vector<unsigned char> ReadWholeFile(InputFile& file) {
  const std::uint64_t size = file.Size();
  if (size > kLargestFontFile) throw Exception("Error - Invalid font file, larger than 256 MiB");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) throw EReadError(kStreamReadError);
  return bytes;
}

MadeFont MakeFont(const std::filesystem::path& font_file,
                  const std::filesystem::path& container_path, const FontAtlasOptions& options) {
  InputFile font_input(font_file);
  const FontAtlas atlas = BuildFontAtlas(ReadWholeFile(font_input), options);
  const std::vector<unsigned char> payload = EncodeDxt5Payload(atlas.picture);

  // The font input is still open here, so the output can compare its target with it and refuse to
  // replace the font being read.
  OutputFile container(container_path, {&font_input});
  ContainerSink sink(container);
  FontRecords records;
  records.size.size = options.pixel_size;
  // The size and texture records must give the same dimensions, so both are filled from the atlas
  // picture.
  records.size.scaleW = static_cast<std::int32_t>(atlas.picture.width);
  records.size.scaleH = static_cast<std::int32_t>(atlas.picture.height);
  records.size.p = kPages;
  records.texture.scaleW = records.size.scaleW;
  records.texture.scaleH = records.size.scaleH;
  WriteRecord(sink, FileHeader{});
  WriteRecord(sink, records.size);
  // Each table's count comes from the same vector as the loop after it, so the count and the
  // records that follow agree.
  WriteRecord(sink, GlyphTableHeader{kTagCcnt, static_cast<std::int32_t>(atlas.glyphs.size())});
  for (const GlyphRecord& glyph : atlas.glyphs) WriteRecord(sink, glyph);
  WriteRecord(sink, KerningTableHeader{kTagKern, static_cast<std::int32_t>(atlas.kernings.size())});
  for (const KerningRecord& kerning : atlas.kernings) WriteRecord(sink, kerning);
  FinishContainer(container, records, payload.size(),
                  [&] { container.Write(payload.data(), payload.size()); });
  container.Commit();

  return {atlas.glyphs.size(), atlas.kernings.size(), atlas.missing,
          atlas.picture.width, atlas.picture.height,  atlas.covered_pixels};
}

}  // namespace

MadeFont MakeFontFile(const std::filesystem::path& font_file,
                      const std::filesystem::path& container_path,
                      const FontAtlasOptions& options) {
  return ReportingOutOfMemory([&] { return MakeFont(font_file, container_path, options); });
}

}  // namespace quib
