/*
 * Produces the packed records of a font descriptor as a byte string in two ways, so that the
 * results can be compared. One path parses the descriptor into a tree, finds the font element and
 * writes records from it; the other lets StreamingFontReader do the reading and writing. Both
 * collect bytes in a StringSink and finish with the texture record, which the writing step returns
 * instead of writing.
 */
#include "reference/packed_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "containers/streaming_font_reader.h"
#include "formats/descriptor/descriptor_fields.h"

namespace quib {

namespace {

// Reads a record's fields from one node's attributes, in the order they are written.
template <class Record, std::size_t N>
void ReadFields(const DescriptorDocument& document, NodeRef node, Record& record,
                const std::array<DescriptorField<Record>, N>& fields) {
  // The order of the field array decides which of several faulty attributes is met first.
  for (const auto& field : fields) {
    record.*field.field = AttributeAsInteger(document, node, field.attribute);
  }
}

template <class Record, std::size_t N>
Record ReadRecord(const DescriptorDocument& document, NodeRef node,
                  const std::array<DescriptorField<Record>, N>& fields) {
  Record record;
  ReadFields(document, node, record, fields);
  return record;
}

class StringSink : public RecordSink {
 public:
  void Write(const unsigned char* bytes, std::size_t count) override {
    text.append(reinterpret_cast<const char*>(bytes), count);
  }
  std::string text;
};

std::string WithTextureChunk(StringSink& sink, const FontRecords& records) {
  WriteRecord(sink, records.texture);
  // The sink is a reference, so without the move its text would be copied; the sink is not used
  // again.
  return std::move(sink.text);
}

}  // namespace

NodeRef FindFont(const DescriptorDocument& document) {
  const std::optional<NodeRef> font = FindChild(document, kDocumentNode, "font");
  if (!font) ThrowNoFont();
  return *font;
}

// The document is not const because looking up chars, kernings or dds appends an empty element
// when one is missing.
FontRecords WriteFontRecords(DescriptorDocument& document, NodeRef font, RecordSink& sink) {
  FontRecords records;

  FileHeader header;
  header.*kFontHeaderField.field = AttributeAsInteger(document, font, kFontHeaderField.attribute);
  WriteRecord(sink, header);

  ReadFields(document, font, records.size, kFontSizeFields);
  WriteRecord(sink, records.size);

  // A missing list reads as an empty one; every child node of a list is one entry.
  const NodeRef chars = GetOrAddChild(document, font, "chars");
  const std::size_t char_count = ChildCount(document, chars);
  // The count goes out ahead of its entries, so it is taken from the tree first: three child nodes
  // give a header with 3, then three glyph records. A comment in the list counts as well, and its
  // attributes read as missing.
  WriteRecord(sink, GlyphTableHeader{kTagCcnt, static_cast<std::int32_t>(char_count)});
  for (std::size_t i = 0; i < char_count; ++i) {
    WriteRecord(sink, ReadRecord(document, ChildAt(document, chars, i), kGlyphFields));
  }

  const NodeRef kernings = GetOrAddChild(document, font, "kernings");
  const std::size_t kerning_count = ChildCount(document, kernings);
  WriteRecord(sink, KerningTableHeader{kTagKern, static_cast<std::int32_t>(kerning_count)});
  for (std::size_t i = 0; i < kerning_count; ++i) {
    WriteRecord(sink, ReadRecord(document, ChildAt(document, kernings, i), kKerningFields));
  }

  // A missing dds element is added without attributes, so its fields are read as missing
  // attributes and not skipped. This comes after the kerning records, so a fault here leaves those
  // already written.
  ReadFields(document, GetOrAddChild(document, font, "dds"), records.texture, kTextureFields);
  return records;
}

std::string PackedRecordsFromTree(std::string_view descriptor_bytes) {
  DescriptorDocument document = ParseDescriptor(descriptor_bytes);
  const NodeRef font = FindFont(document);
  StringSink sink;
  const FontRecords records = WriteFontRecords(document, font, sink);
  return WithTextureChunk(sink, records);
}

std::string PackedRecordsStreaming(std::string_view descriptor_bytes) {
  MemoryDescriptorSource source(descriptor_bytes);
  StreamingFontReader reader;
  reader.Read(source);
  // Asked after the whole source is read, so a parse error comes before the complaint about a
  // missing font, as on the tree path.
  if (!reader.HasFont()) ThrowNoFont();
  StringSink sink;
  const FontRecords records = reader.WriteRecords(sink);
  return WithTextureChunk(sink, records);
}

}  // namespace quib
