#include "conversion/unpack.h"

#include <algorithm>
#include <array>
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

  // A record without a tag, such as a glyph or a kerning pair.
  template <class Record>
  Record ReadPlain(const char* cut_short_message) {
    unsigned char bytes[Record::kSize];
    if (file_.Read(bytes, Record::kSize) < Record::kSize) throw Exception(cut_short_message);
    return DecodeRecord<Record>(bytes);
  }

 private:
  InputFile& file_;
};

// What a glyph or kerning line typically takes as text.
constexpr std::size_t kGlyphText = 140;
constexpr std::size_t kKerningText = 48;

// The text that count records will need, for a count that the file can actually hold: a damaged
// count cannot make the writer reserve more than a few times the container's size.
std::size_t ExpectedTextLength(const InputFile& container, std::int32_t count,
                               std::size_t record_size, std::size_t text_per_record) {
  if (count <= 0) return 0;
  const std::uint64_t size = container.Size();
  const std::uint64_t left = size - std::min(size, container.Position());
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(count), left / record_size) *
      text_per_record);
}

template <class Record, std::size_t N>
void WriteAttributes(DescriptorWriter& xml, const Record& record,
                     const std::array<DescriptorField<Record>, N>& fields) {
  for (const auto& field : fields) xml.Attribute(field.attribute, record.*field.field);
}

template <class Record, std::size_t N>
void WriteElement(DescriptorWriter& xml, const char* name, const Record& record,
                  const std::array<DescriptorField<Record>, N>& fields) {
  xml.StartElement(name);
  WriteAttributes(xml, record, fields);
  xml.EndElement();
}

}  // namespace

void UnpackFile(const std::filesystem::path& FileName) {
  InputFile container(FileName);
  const std::filesystem::path texture_path = SiblingPath(FileName, ".dds");
  const std::filesystem::path descriptor_path = SiblingPath(FileName, ".xml");
  ContainerReader reader(container);

  const auto header = reader.ReadTagged<FileHeader>(kTagQuib, kInvalidQuib, kInvalidSize);
  DescriptorWriter xml;
  xml.StartElement("font");
  xml.Attribute(kFontHeaderField.attribute, header.*kFontHeaderField.field);

  // pcnt and ddsChunkOffset are not checked: the records are read one after another.
  const auto size = reader.ReadTagged<SizeChunk>(kTagSize, kInvalidSize, kInvalidTncc);
  WriteAttributes(xml, size, kFontSizeFields);

  const auto glyphs = reader.ReadTagged<GlyphTableHeader>(kTagCcnt, kInvalidTncc, kInvalidNrek);
  xml.Reserve(ExpectedTextLength(container, glyphs.charCount, GlyphRecord::kSize, kGlyphText));
  xml.StartElement("chars");
  for (std::int32_t i = 0; i < glyphs.charCount; ++i) {
    WriteElement(xml, "char", reader.ReadPlain<GlyphRecord>(kInvalidNrek), kGlyphFields);
  }
  xml.EndElement();

  const auto kernings =
      reader.ReadTagged<KerningTableHeader>(kTagKern, kInvalidNrek, kInvalidSddq);
  xml.Reserve(
      ExpectedTextLength(container, kernings.kerningCount, KerningRecord::kSize, kKerningText));
  xml.StartElement("kernings");
  for (std::int32_t i = 0; i < kernings.kerningCount; ++i) {
    WriteElement(xml, "kern", reader.ReadPlain<KerningRecord>(kInvalidSddq), kKerningFields);
  }
  xml.EndElement();

  const auto texture = reader.ReadTagged<TextureChunk>(kTagQdds, kInvalidSddq, kInvalidSddq);
  if (texture.ddsDataLength < 0) throw Exception(kInvalidSddq);
  WriteElement(xml, "dds", texture, kTextureFields);
  xml.EndElement();  // font

  OutputFile descriptor(descriptor_path, {&container});
  descriptor.Write(xml.Text());
  descriptor.Commit();

  OutputFile dds(texture_path, {&container});
  const auto dds_header = MakeDdsHeader(texture.scaleW, texture.scaleH);
  dds.Write(dds_header.data(), dds_header.size());
  dds.CopyFrom(container, static_cast<std::uint64_t>(texture.ddsDataLength));
  dds.Commit();
}

}  // namespace quib
