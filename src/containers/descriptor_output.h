#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/output_file.h"
#include "formats/container/container.h"
#include "formats/descriptor/descriptor_fields.h"
#include "formats/descriptor/descriptor_writer.h"

namespace quib {

// The descriptor NAME.xml of a font, written into its output file as it is formed: unpacking
// gives it the records it reads from the container, make-font those it made.

// The descriptor text goes to its file in pieces of about this size, so that neither a large
// font nor a damaged count makes it pile up in memory.
inline constexpr std::size_t kTextFlushSize = 1 << 20;

namespace descriptor_output {

template <class Record, std::size_t N>
void WriteAttributes(DescriptorWriter& xml, const Record& record,
                     const std::array<DescriptorField<Record>, N>& fields) {
  for (const auto& field : fields) xml.Attribute(field.attribute, record.*field.field);
}

// One list element with an entry per record; for_each(visit) calls visit once per record, in
// order.
template <class Record, std::size_t N, class ForEach>
void WriteList(DescriptorWriter& xml, OutputFile& file, const char* list_name,
               const char* entry_name, const std::array<DescriptorField<Record>, N>& fields,
               ForEach&& for_each) {
  xml.StartElement(list_name);
  std::array<std::string_view, N> attributes;
  for (std::size_t i = 0; i < N; ++i) attributes[i] = fields[i].attribute;
  const ElementLayout entry(xml.NextLevel(), entry_name, attributes);
  std::array<std::int32_t, N> values;
  for_each([&](const Record& record) {
    for (std::size_t f = 0; f < N; ++f) values[f] = record.*fields[f].field;
    xml.Element(entry, values);
    if (xml.Text().size() >= kTextFlushSize) xml.FlushTo(file);
  });
  xml.EndElement();
}

}  // namespace descriptor_output

// Writes the whole descriptor into file. for_each_glyph(visit) and for_each_kerning(visit) hand
// each GlyphRecord and KerningRecord to visit, in order.
template <class ForEachGlyph, class ForEachKerning>
void WriteFontDescriptor(OutputFile& file, const FileHeader& header, const SizeChunk& size,
                         const TextureChunk& texture, ForEachGlyph&& for_each_glyph,
                         ForEachKerning&& for_each_kerning) {
  using descriptor_output::WriteAttributes;
  using descriptor_output::WriteList;
  DescriptorWriter xml;
  xml.Reserve(kTextFlushSize + kTextFlushSize / 4);  // a flush's worth and the element that ends it
  xml.StartElement("font");
  xml.Attribute(kFontHeaderField.attribute, header.*kFontHeaderField.field);
  WriteAttributes(xml, size, kFontSizeFields);
  WriteList(xml, file, "chars", "char", kGlyphFields, for_each_glyph);
  WriteList(xml, file, "kernings", "kern", kKerningFields, for_each_kerning);
  xml.StartElement("dds");
  WriteAttributes(xml, texture, kTextureFields);
  xml.EndElement();
  xml.EndElement();  // font
  xml.FlushTo(file);
}

}  // namespace quib
