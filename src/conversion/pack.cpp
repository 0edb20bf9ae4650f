#include "conversion/pack.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "conversion/font_records.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/sibling_path.h"
#include "conversion/streaming_font_reader.h"
#include "errors/errors.h"
#include "formats/dds_header.h"

namespace quib {

namespace {

constexpr const char* kTextureTooLarge =
    "Error - Texture too large, more than 2147483647 bytes after its header";
constexpr const char* kTooManyRecords =
    "Error - Too many glyphs and kerning pairs, the container cannot describe them";

constexpr std::uint64_t kLargestField = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kSizeChunkOffset = FileHeader::kSize;

class ContainerSink : public RecordSink {
 public:
  explicit ContainerSink(OutputFile& file) : file_(file) {}
  void Write(const unsigned char* bytes, std::size_t count) override { file_.Write(bytes, count); }

 private:
  OutputFile& file_;
};

void Pack(const std::filesystem::path& FileName, const std::filesystem::path& container_path) {
  InputFile texture(FileName);
  const std::filesystem::path descriptor_path = SiblingPath(FileName, ".xml");
  InputFile descriptor_file(descriptor_path);
  // The descriptor is read as it is parsed, keeping only what the container takes from it.
  StreamingFontReader font(descriptor_path);
  font.Read(descriptor_file);
  OutputFile container(container_path, {&texture, &descriptor_file});

  if (!font.HasFont()) ThrowNoFont(descriptor_path);

  unsigned char dds_header[kDdsHeaderSize];
  texture.Read(dds_header, sizeof dds_header);  // dropped unread: the texture is never examined

  ContainerSink sink(container);
  FontRecords records = font.WriteRecords(sink);

  const std::uint64_t texture_size = texture.Size();
  const std::uint64_t payload_length = texture_size - std::min(texture_size, texture.Position());
  if (payload_length > kLargestField) throw Exception(kTextureTooLarge);
  const std::uint64_t texture_offset = container.Position();
  if (texture_offset > kLargestField) throw Exception(kTooManyRecords);

  records.texture.ddsDataLength = static_cast<std::int32_t>(payload_length);
  WriteRecord(sink, records.texture);
  container.CopyFrom(texture, payload_length);
  unsigned char end_marker[kEndMarkerSize];
  WriteInt32LE(end_marker, kTagQend);
  container.Write(end_marker, sizeof end_marker);

  records.size.ddsChunkOffset = static_cast<std::int32_t>(texture_offset);
  unsigned char size_chunk[SizeChunk::kSize];
  EncodeRecord(records.size, size_chunk);
  container.WriteAt(kSizeChunkOffset, size_chunk, sizeof size_chunk);

  container.Commit();
}

}  // namespace

void PackFile(const std::filesystem::path& FileName) {
  ReportingOutOfMemory([&] { Pack(FileName, SiblingPath(FileName, ".quib")); });
}

void PackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder) {
  ReportingOutOfMemory([&] { Pack(FileName, SiblingPathIn(OutputFolder, FileName, ".quib")); });
}

}  // namespace quib
