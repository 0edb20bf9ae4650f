#include "conversion/unpack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/sibling_path.h"
#include "errors/errors.h"
#include "formats/container.h"
#include "formats/container_layout.h"
#include "formats/dds_header.h"
#include "formats/descriptor_fields.h"
#include "formats/descriptor_writer.h"
#include "formats/png_picture.h"
#include "formats/texture_codec.h"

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

// The texture as a picture: the largest level of the DXT5 payload, at the texture chunk's size.
RgbaPicture DecodePayload(InputFile& container, std::uint64_t payload_offset,
                          const TextureChunk& texture) {
  if (texture.scaleW <= 0 || texture.scaleH <= 0) {
    throw Exception("Error - Texture size " + std::to_string(texture.scaleW) + " x " +
                    std::to_string(texture.scaleH) + " cannot be a picture");
  }
  const auto width = static_cast<std::uint32_t>(texture.scaleW);
  const auto height = static_cast<std::uint32_t>(texture.scaleH);
  // Read no more than the largest level needs, nor than the payload holds; the decoder names a
  // shortfall.
  std::uint64_t length = static_cast<std::uint64_t>(texture.ddsDataLength);
  if (width <= kLargestPictureSide && height <= kLargestPictureSide) {
    length = std::min(length, BlockPayloadLength(width, height, BlockFormat::kDxt5));
  } else {
    length = 0;
  }
  std::vector<unsigned char> payload(static_cast<std::size_t>(length));
  container.Seek(payload_offset);
  payload.resize(container.Read(payload.data(), payload.size()));
  return DecodeTexturePayload(payload, width, height, BlockFormat::kDxt5);
}

struct UnpackTargets {
  std::filesystem::path descriptor;
  std::filesystem::path texture;
  std::optional<std::filesystem::path> picture;
};

void Unpack(const std::filesystem::path& FileName, const UnpackTargets& targets) {
  InputFile container(FileName);
  ContainerReader reader(container);

  const ContainerLayout layout = CheckContainer(reader);
  const std::uint64_t payload_offset = container.Position();
  // A texture that cannot be a picture fails before any output is begun.
  std::optional<RgbaPicture> picture;
  if (targets.picture) picture = DecodePayload(container, payload_offset, layout.texture);

  OutputFile descriptor(targets.descriptor, {&container});
  WriteDescriptor(layout, reader, descriptor);
  descriptor.Finish();  // its failures come before the texture's, as when it was put in place first

  OutputFile dds(targets.texture, {&container});
  const auto dds_header = MakeDdsHeader(layout.texture.scaleW, layout.texture.scaleH);
  dds.Write(dds_header.data(), dds_header.size());
  container.Seek(payload_offset);
  dds.CopyFrom(container, static_cast<std::uint64_t>(layout.texture.ddsDataLength));
  if (!picture) {
    // The pair belongs together: a texture that fails leaves the old descriptor too.
    CommitTogether({&descriptor, &dds});
    return;
  }
  dds.Finish();
  OutputFile png(*targets.picture, {&container});
  WritePng(*picture,
           [&png](const unsigned char* data, std::size_t count) { png.Write(data, count); });
  CommitTogether({&descriptor, &dds, &png});
}

}  // namespace

void UnpackFile(const std::filesystem::path& FileName) { UnpackFile(FileName, UnpackOptions{}); }

void UnpackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder) {
  UnpackFile(FileName, UnpackOptions{.output_folder = OutputFolder});
}

void UnpackFile(const std::filesystem::path& FileName, const UnpackOptions& options) {
  ReportingOutOfMemory([&] {
    const auto target = [&](const char* extension) {
      return options.output_folder ? SiblingPathIn(*options.output_folder, FileName, extension)
                                   : SiblingPath(FileName, extension);
    };
    UnpackTargets targets{target(".xml"), target(".dds"), std::nullopt};
    if (options.picture) targets.picture = target(".png");
    Unpack(FileName, targets);
  });
}

}  // namespace quib
