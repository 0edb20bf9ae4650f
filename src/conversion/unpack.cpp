#include "conversion/unpack.h"

#include <array>
#include <cstdint>
#include <string>

#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/sibling_path.h"
#include "errors/errors.h"
#include "formats/container.h"
#include "formats/container_layout.h"
#include "formats/dds_header.h"
#include "formats/descriptor_fields.h"
#include "formats/descriptor_writer.h"

namespace quib {

namespace {

// The descriptor text goes to its file in pieces of about this size, so that neither a large
// font nor a damaged count makes it pile up in memory.
constexpr std::size_t kTextFlushSize = 1 << 20;

template <class Record, std::size_t N>
void WriteAttributes(DescriptorWriter& xml, const Record& record,
                     const std::array<DescriptorField<Record>, N>& fields) {
  for (const auto& field : fields) xml.Attribute(field.attribute, record.*field.field);
}

template <class Record, std::size_t N>
void WriteElement(DescriptorWriter& xml, std::string_view name, const Record& record,
                  const std::array<DescriptorField<Record>, N>& fields) {
  xml.StartElement(name);
  WriteAttributes(xml, record, fields);
  xml.EndElement();
}

// One list of the descriptor, and how its records are read from the container.
template <class Record, std::size_t N>
struct RecordList {
  const char* list_name;   // "chars"
  const char* entry_name;  // "char"
  std::int32_t count;
  const std::array<DescriptorField<Record>, N>& fields;
  const char* cut_short;  // the message when the container ends inside the list
};
// Spelled out for compilers that deduce no template arguments for aggregates yet (clang 14).
template <typename Record, std::size_t N>
RecordList(const char*, const char*, std::int32_t, const std::array<DescriptorField<Record>, N>&,
           const char*) -> RecordList<Record, N>;

// The descriptor's text, handed to its file in pieces as it grows.
struct DescriptorOutput {
  DescriptorWriter xml;
  OutputFile& file;
};

// Writes one list element with an entry per record, reading the records from the container.
template <class Record, std::size_t N>
void WriteList(DescriptorOutput& out, ContainerReader<InputFile>& reader,
               const RecordList<Record, N>& list) {
  DescriptorWriter& xml = out.xml;
  xml.StartElement(list.list_name);
  std::array<std::string_view, N> attributes;
  for (std::size_t i = 0; i < N; ++i) attributes[i] = list.fields[i].attribute;
  const ElementLayout entry(xml.NextLevel(), list.entry_name, attributes);
  std::array<std::int32_t, N> values;
  reader.ReadEach<Record>(list.count, list.cut_short, [&](const Record& record) {
    for (std::size_t f = 0; f < N; ++f) values[f] = record.*list.fields[f].field;
    xml.Element(entry, values);
    if (xml.Text().size() >= kTextFlushSize) xml.FlushTo(out.file);
  });
  xml.EndElement();
}

// The second pass: the descriptor, with the glyphs and kerning pairs read again as it goes.
void WriteDescriptor(const ContainerLayout& layout, ContainerReader<InputFile>& reader,
                     OutputFile& file) {
  DescriptorOutput out{DescriptorWriter(), file};
  DescriptorWriter& xml = out.xml;
  xml.Reserve(kTextFlushSize + kTextFlushSize / 4);  // a flush's worth and the element that ends it
  xml.StartElement("font");
  xml.Attribute(kFontHeaderField.attribute, layout.header.*kFontHeaderField.field);
  WriteAttributes(xml, layout.size, kFontSizeFields);

  reader.Source().Seek(layout.glyphs_offset);
  WriteList(out, reader,
            RecordList{"chars", "char", layout.glyphs.charCount, kGlyphFields, kInvalidNrek});
  reader.Source().Seek(layout.kernings_offset);
  WriteList(
      out, reader,
      RecordList{"kernings", "kern", layout.kernings.kerningCount, kKerningFields, kInvalidSddq});

  WriteElement(xml, "dds", layout.texture, kTextureFields);
  xml.EndElement();  // font
  xml.FlushTo(file);
}

void Unpack(const std::filesystem::path& FileName, const std::filesystem::path& descriptor_path,
            const std::filesystem::path& texture_path) {
  InputFile container(FileName);
  ContainerReader reader(container);

  const ContainerLayout layout = CheckContainer(reader);
  const std::uint64_t payload_offset = container.Position();

  OutputFile descriptor(descriptor_path, {&container});
  WriteDescriptor(layout, reader, descriptor);
  descriptor.Finish();  // its failures come before the texture's, as when it was put in place first

  OutputFile dds(texture_path, {&container});
  const auto dds_header = MakeDdsHeader(layout.texture.scaleW, layout.texture.scaleH);
  dds.Write(dds_header.data(), dds_header.size());
  container.Seek(payload_offset);
  dds.CopyFrom(container, static_cast<std::uint64_t>(layout.texture.ddsDataLength));
  // The pair belongs together: a texture that fails leaves the old descriptor too.
  CommitTogether({&descriptor, &dds});
}

}  // namespace

void UnpackFile(const std::filesystem::path& FileName) {
  ReportingOutOfMemory(
      [&] { Unpack(FileName, SiblingPath(FileName, ".xml"), SiblingPath(FileName, ".dds")); });
}

void UnpackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder) {
  ReportingOutOfMemory([&] {
    Unpack(FileName, SiblingPathIn(OutputFolder, FileName, ".xml"),
           SiblingPathIn(OutputFolder, FileName, ".dds"));
  });
}

}  // namespace quib
