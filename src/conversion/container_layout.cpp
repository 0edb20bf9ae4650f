/*
 * Walks a container's chunks in file order, keeping their headers and the offsets where records
 * begin, while the glyph and kerning records are stepped over by arithmetic on their counts.
 */
#include "conversion/container_layout.h"

namespace quib {

void ContainerReader::Skip(std::int32_t count, std::size_t record_size,
                           const char* cut_short_message) {
  // A negative count would become a huge length in the cast below.
  if (count <= 0) return;
  const std::uint64_t length = static_cast<std::uint64_t>(count) * record_size;
  const std::uint64_t size = file_.Size();
  // The position is tested first so that the unsigned subtraction cannot wrap. In a file of 100
  // bytes, position 40 with length 60 passes and 61 throws.
  if (file_.Position() > size || size - file_.Position() < length) {
    throw Exception(cut_short_message);
  }
  file_.Seek(file_.Position() + length);
}

ContainerLayout CheckContainer(ContainerReader& reader) {
  ContainerLayout layout;
  layout.header = reader.ReadTagged<FileHeader>(kTagQuib, kInvalidQuib, kInvalidSize);
  layout.size = reader.ReadTagged<SizeChunk>(kTagSize, kInvalidSize, kInvalidTncc);
  layout.glyphs = reader.ReadTagged<GlyphTableHeader>(kTagCcnt, kInvalidTncc, kInvalidNrek);
  layout.glyphs_offset = reader.File().Position();
  reader.Skip(layout.glyphs.charCount, GlyphRecord::kSize, kInvalidNrek);
  layout.kernings = reader.ReadTagged<KerningTableHeader>(kTagKern, kInvalidNrek, kInvalidSddq);
  layout.kernings_offset = reader.File().Position();
  reader.Skip(layout.kernings.kerningCount, KerningRecord::kSize, kInvalidSddq);
  layout.texture_offset = reader.File().Position();
  layout.texture = reader.ReadTagged<TextureChunk>(kTagQdds, kInvalidSddq, kInvalidSddq);
  if (layout.texture.ddsDataLength < 0) throw Exception(kInvalidSddq);
  return layout;
}

}  // namespace quib
