#include "conversion/unpack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "conversion/errors.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/sibling_path.h"
#include "formats/container.h"
#include "formats/dds_header.h"
#include "formats/descriptor_fields.h"
#include "formats/descriptor_writer.h"

namespace quib {

namespace {

constexpr const char* kInvalidQuib = "Error - Invalid QUIB file";
constexpr const char* kInvalidSize = "Error - Invalid SIZE section";
constexpr const char* kInvalidTncc = "Error - Invalid TNCC section";
constexpr const char* kInvalidNrek = "Error - Invalid NREK section";
constexpr const char* kInvalidSddq = "Error - Invalid SDDQ section";

// The descriptor text goes to its file in pieces of about this size, so that neither a large
// font nor a damaged count makes it pile up in memory.
constexpr std::size_t kTextFlushSize = 1 << 20;

// Reads the container's records in order. A record that the file cannot supply in full fails
// with the message of the check that would come next: the tag check of the record itself while
// its tag is incomplete, else the tag check of the record after it. No count can make it read
// past the end of the file.
class ContainerReader {
 public:
  explicit ContainerReader(InputFile& file) : file_(file) {}

  // A record that begins with a tag: its tag must match, and the rest must be there.
  template <class Record>
  Record ReadTagged(std::int32_t tag, const char* tag_message, const char* cut_short_message) {
    unsigned char bytes[Record::kSize];
    const std::size_t got = file_.Read(bytes, Record::kSize);
    if (got < kTagSizeInBytes || ReadInt32LE(bytes) != tag) throw Exception(tag_message);
    if (got < Record::kSize) throw Exception(cut_short_message);
    return DecodeRecord<Record>(bytes);
  }

  // Reads count records without tags, such as glyphs or kerning pairs, and hands each to visit.
  // They are read a block at a time: one call per record would cost as much as formatting it.
  template <class Record, class Visit>
  void ReadEach(std::int32_t count, const char* cut_short_message, Visit visit) {
    constexpr std::int32_t kBlockRecords = 1024;
    unsigned char bytes[kBlockRecords * Record::kSize];
    for (std::int32_t done = 0; done < count;) {
      const std::int32_t records = std::min(count - done, kBlockRecords);
      const std::size_t length = static_cast<std::size_t>(records) * Record::kSize;
      if (file_.Read(bytes, length) < length) throw Exception(cut_short_message);
      for (std::int32_t i = 0; i < records; ++i)
        visit(DecodeRecord<Record>(bytes + i * Record::kSize));
      done += records;
    }
  }

  // Passes over count records of the given size without reading them; they must all be there.
  void Skip(std::int32_t count, std::size_t record_size, const char* cut_short_message) {
    if (count <= 0) return;
    const std::uint64_t length = static_cast<std::uint64_t>(count) * record_size;
    const std::uint64_t size = file_.Size();
    if (file_.Position() > size || size - file_.Position() < length) {
      throw Exception(cut_short_message);
    }
    file_.Seek(file_.Position() + length);
  }

  InputFile& File() { return file_; }

 private:
  InputFile& file_;
};

// What the first pass learns: every record that is not a glyph or a kerning pair, and where the
// two tables start.
struct ContainerLayout {
  FileHeader header;
  SizeChunk size;
  GlyphTableHeader glyphs;
  std::uint64_t glyphs_offset = 0;
  KerningTableHeader kernings;
  std::uint64_t kernings_offset = 0;
  TextureChunk texture;
};

// Checks every tag up to the texture chunk, and that every record is there, before any output
// exists. Leaves the file at the texture payload.
ContainerLayout CheckContainer(ContainerReader& reader) {
  ContainerLayout layout;
  layout.header = reader.ReadTagged<FileHeader>(kTagQuib, kInvalidQuib, kInvalidSize);
  // pcnt and ddsChunkOffset are not checked: the records are read one after another.
  layout.size = reader.ReadTagged<SizeChunk>(kTagSize, kInvalidSize, kInvalidTncc);
  layout.glyphs = reader.ReadTagged<GlyphTableHeader>(kTagCcnt, kInvalidTncc, kInvalidNrek);
  layout.glyphs_offset = reader.File().Position();
  reader.Skip(layout.glyphs.charCount, GlyphRecord::kSize, kInvalidNrek);
  layout.kernings = reader.ReadTagged<KerningTableHeader>(kTagKern, kInvalidNrek, kInvalidSddq);
  layout.kernings_offset = reader.File().Position();
  reader.Skip(layout.kernings.kerningCount, KerningRecord::kSize, kInvalidSddq);
  layout.texture = reader.ReadTagged<TextureChunk>(kTagQdds, kInvalidSddq, kInvalidSddq);
  if (layout.texture.ddsDataLength < 0) throw Exception(kInvalidSddq);
  return layout;
}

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

// Writes one list element with an entry per record, reading the records from the container.
template <class Record, std::size_t N>
void WriteList(DescriptorWriter& xml, OutputFile& out, ContainerReader& reader,
               const char* list_name, const char* entry_name, std::int32_t count,
               const std::array<DescriptorField<Record>, N>& fields, const char* cut_short) {
  xml.StartElement(list_name);
  std::array<std::string_view, N> attributes;
  for (std::size_t i = 0; i < N; ++i) attributes[i] = fields[i].attribute;
  const ElementLayout entry(xml.NextLevel(), entry_name, attributes);
  std::array<std::int32_t, N> values;
  reader.ReadEach<Record>(count, cut_short, [&](const Record& record) {
    for (std::size_t f = 0; f < N; ++f) values[f] = record.*fields[f].field;
    xml.Element(entry, values);
    if (xml.Text().size() >= kTextFlushSize) xml.FlushTo(out);
  });
  xml.EndElement();
}

// The second pass: the descriptor, with the glyphs and kerning pairs read again as it goes.
void WriteDescriptor(const ContainerLayout& layout, ContainerReader& reader, OutputFile& out) {
  DescriptorWriter xml;
  xml.Reserve(kTextFlushSize + kTextFlushSize / 4);  // a flush's worth and the element that ends it
  xml.StartElement("font");
  xml.Attribute(kFontHeaderField.attribute, layout.header.*kFontHeaderField.field);
  WriteAttributes(xml, layout.size, kFontSizeFields);

  reader.File().Seek(layout.glyphs_offset);
  WriteList(xml, out, reader, "chars", "char", layout.glyphs.charCount, kGlyphFields, kInvalidNrek);
  reader.File().Seek(layout.kernings_offset);
  WriteList(xml, out, reader, "kernings", "kern", layout.kernings.kerningCount, kKerningFields,
            kInvalidSddq);

  WriteElement(xml, "dds", layout.texture, kTextureFields);
  xml.EndElement();  // font
  xml.FlushTo(out);
}

}  // namespace

void UnpackFile(const std::filesystem::path& FileName) {
  InputFile container(FileName);
  const std::filesystem::path texture_path = SiblingPath(FileName, ".dds");
  const std::filesystem::path descriptor_path = SiblingPath(FileName, ".xml");
  ContainerReader reader(container);

  const ContainerLayout layout = CheckContainer(reader);
  const std::uint64_t payload_offset = container.Position();

  OutputFile descriptor(descriptor_path, {&container});
  WriteDescriptor(layout, reader, descriptor);
  descriptor.Commit();

  OutputFile dds(texture_path, {&container});
  const auto dds_header = MakeDdsHeader(layout.texture.scaleW, layout.texture.scaleH);
  dds.Write(dds_header.data(), dds_header.size());
  container.Seek(payload_offset);
  dds.CopyFrom(container, static_cast<std::uint64_t>(layout.texture.ddsDataLength));
  dds.Commit();
}

}  // namespace quib
