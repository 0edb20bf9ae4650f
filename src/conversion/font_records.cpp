#include "conversion/font_records.h"

#include "conversion/errors.h"

namespace quib {

namespace {

constexpr const char* kNoFont = "Error - Invalid XML file, it has no font element";

class CountingSink : public RecordSink {
 public:
  void Write(const unsigned char*, std::size_t count) override { total += count; }
  std::uint64_t total = 0;
};

// Reads one node's attributes as integers.
class ValueReader {
 public:
  ValueReader(const DescriptorDocument& document, NodeRef node) : document_(document), node_(node) {}
  std::int32_t operator()(std::string_view name) const {
    return AttributeAsInteger(document_, node_, name);
  }

 private:
  const DescriptorDocument& document_;
  NodeRef node_;
};

GlyphRecord ReadGlyph(const ValueReader& value) {
  GlyphRecord glyph;
  glyph.id = value("id");
  glyph.x = value("x");
  glyph.y = value("y");
  glyph.width = value("width");
  glyph.height = value("height");
  glyph.xoffset = value("xoffset");
  glyph.yoffset = value("yoffset");
  glyph.xadvance = value("xadvance");
  glyph.page = value("page");
  glyph.chnl = value("chnl");
  return glyph;
}

KerningRecord ReadKerning(const ValueReader& value) {
  KerningRecord pair;
  pair.first = value("first");
  pair.second = value("second");
  pair.amount = value("amount");
  return pair;
}

}  // namespace

NodeRef FindFont(const DescriptorDocument& document) {
  const std::optional<NodeRef> font = FindChild(document, kDocumentNode, "font");
  if (!font) throw Exception(kNoFont);
  return *font;
}

FontRecords WriteFontRecords(DescriptorDocument& document, NodeRef font, RecordSink& sink) {
  const ValueReader font_value(document, font);
  FontRecords records;

  FileHeader header;
  header.u1 = font_value("u1");
  WriteRecord(sink, header);

  SizeChunk& size = records.size;
  size.size = font_value("size");
  size.u3 = font_value("u3");
  size.u4 = font_value("u4");
  size.u5 = font_value("u5");
  size.scaleW = font_value("scaleW");
  size.scaleH = font_value("scaleH");
  size.p = font_value("p");
  WriteRecord(sink, size);

  // A missing list reads as an empty one; every child node of a list is one entry.
  const NodeRef chars = GetOrAddChild(document, font, "chars");
  GlyphTableHeader glyphs;
  glyphs.charCount = static_cast<std::int32_t>(ChildCount(document, chars));
  WriteRecord(sink, glyphs);
  for (std::size_t i = 0; i < ChildCount(document, chars); ++i) {
    WriteRecord(sink, ReadGlyph(ValueReader(document, ChildAt(document, chars, i))));
  }

  const NodeRef kernings = GetOrAddChild(document, font, "kernings");
  KerningTableHeader pairs;
  pairs.kerningCount = static_cast<std::int32_t>(ChildCount(document, kernings));
  WriteRecord(sink, pairs);
  for (std::size_t i = 0; i < ChildCount(document, kernings); ++i) {
    WriteRecord(sink, ReadKerning(ValueReader(document, ChildAt(document, kernings, i))));
  }

  const ValueReader dds_value(document, GetOrAddChild(document, font, "dds"));
  TextureChunk& texture = records.texture;
  texture.scaleW = dds_value("scaleW");
  texture.scaleH = dds_value("scaleH");
  texture.u1 = dds_value("u1");
  texture.size = dds_value("size");
  return records;
}

std::uint64_t ReadFontRecords(std::string_view descriptor_bytes) {
  DescriptorDocument document = ParseDescriptor(descriptor_bytes);
  CountingSink sink;
  WriteFontRecords(document, FindFont(document), sink);
  return sink.total;
}

}  // namespace quib
