/*
 * Sends records into the output file and closes a container off. The texture chunk, payload and
 * end marker are appended, then the size chunk near the start is overwritten, because the
 * texture's offset is not known when that chunk is first written.
 */
#include "containers/container_writing.h"

#include <limits>

#include "containers/messages.h"
#include "errors/errors.h"
#include "files/output_file.h"

namespace quib {

namespace {

constexpr std::uint64_t kLargestField = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kSizeChunkOffset = FileHeader::kSize;

}  // namespace

void ContainerSink::Write(const unsigned char* bytes, std::size_t count) {
  file_.Write(bytes, count);
}

void FinishContainer(OutputFile& container, FontRecords records, std::uint64_t payload_length,
                     const std::function<void()>& write_payload) {
  // Both limits are checked before the casts to 32 bits below, which would turn 2147483648 into a
  // negative field.
  if (payload_length > kLargestField) throw Exception(kTextureTooLargeMessage);
  // Taken before the texture chunk is written, since the offset names the chunk's own start.
  const std::uint64_t texture_offset = container.Position();
  if (texture_offset > kLargestField) throw Exception(kTooManyRecordsMessage);

  ContainerSink sink(container);
  records.texture.ddsDataLength = static_cast<std::int32_t>(payload_length);
  WriteRecord(sink, records.texture);
  write_payload();
  unsigned char end_marker[kEndMarkerSize];
  WriteInt32LE(end_marker, kTagQend);
  container.Write(end_marker, sizeof end_marker);

  records.size.ddsChunkOffset = static_cast<std::int32_t>(texture_offset);
  unsigned char size_chunk[SizeChunk::kSize];
  EncodeRecord(records.size, size_chunk);
  container.WriteAt(kSizeChunkOffset, size_chunk, sizeof size_chunk);
}

}  // namespace quib
