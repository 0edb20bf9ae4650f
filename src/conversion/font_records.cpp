/*
 * Turns a descriptor's font element into the container's leading records and hands each to a sink
 * once it is formed. Tables of fields drive ReadFields, which fills one member from each named
 * attribute, so the same loop serves the header's size chunk, the list entries and the texture
 * values. WriteFontRecords returns the records that its caller has yet to complete.
 */
#include "conversion/font_records.h"

#include <array>

#include "errors/errors.h"
#include "formats/descriptor/descriptor_fields.h"

namespace quib {

namespace {

constexpr const char* kNoFont = "Error - Invalid XML file, it has no font element";

// Reads a record's fields from one node's attributes, in the order they are written.
template <class Record, std::size_t N>
void ReadFields(const DescriptorDocument& document, NodeRef node, Record& record,
                const std::array<DescriptorField<Record>, N>& fields) {
  for (const auto& field : fields) {
    record.*field.field = AttributeAsInteger(document, node, field.attribute);
  }
}

template <class Record, std::size_t N>
Record ReadRecord(const DescriptorDocument& document, NodeRef node,
                  const std::array<DescriptorField<Record>, N>& fields) {
  // Members without an entry in the table keep the record's defaults.
  Record record;
  ReadFields(document, node, record, fields);
  return record;
}

}  // namespace

void ThrowNoFont(const std::filesystem::path& descriptor) {
  Exception error(kNoFont);
  if (!descriptor.empty()) error.SetLocation({.file = descriptor});
  throw error;
}

NodeRef FindFont(const DescriptorDocument& document) {
  const std::optional<NodeRef> font = FindChild(document, kDocumentNode, "font");
  if (!font) ThrowNoFont();
  return *font;
}

// The document is not const because a missing list or dds element is added to it while reading.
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
  // The count precedes the entries in the file, so it is taken from the list before any entry is
  // read.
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

  // Read last and not written here, so a fault in these values surfaces after the glyphs and
  // kerning pairs have gone to the sink.
  ReadFields(document, GetOrAddChild(document, font, "dds"), records.texture, kTextureFields);
  return records;
}

}  // namespace quib
