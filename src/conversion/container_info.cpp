/*
 * Reads a container's chunks and collects what differs from a freshly packed file as
 * irregularities instead of failing on it. ReadOrFail runs CheckContainer, takes the payload's
 * offset from where that stopped, and passes one ContainerInfo through the note functions, which
 * append to its list. Chunks that CheckContainer rejects and a payload that runs past the end of
 * the file still throw.
 */
#include "conversion/container_info.h"

#include <cstdio>

#include "conversion/input_file.h"
#include "errors/errors.h"
#include "platform/file_error.h"

namespace quib {

namespace {

// CheckContainer lets a negative count through, since Skip steps over nothing for it. A charCount
// of -3 is noted here as "charCount is -3, read as none".
void NoteCounts(ContainerInfo& info) {
  const auto note_negative = [&](const char* kind, const char* name, std::int32_t count) {
    if (count >= 0) return;
    info.irregularities.push_back(
        {kind, std::string(name) + " is " + std::to_string(count) + ", read as none"});
  };
  note_negative("negative-char-count", "charCount", info.layout.glyphs.charCount);
  note_negative("negative-kerning-count", "kerningCount", info.layout.kernings.kerningCount);
}

void NoteSizeChunk(ContainerInfo& info) {
  const SizeChunk& size = info.layout.size;
  if (size.pcnt != SizeChunk{}.pcnt) {
    info.irregularities.push_back({"pcnt-tag", "the pcnt tag is " + TagText(size.pcnt) +
                                                   ", packing writes " +
                                                   TagText(SizeChunk{}.pcnt)});
  }
  // Packing records where it placed the texture chunk, which is where reading found it.
  if (size.ddsChunkOffset < 0 ||
      static_cast<std::uint64_t>(size.ddsChunkOffset) != info.layout.texture_offset) {
    info.irregularities.push_back(
        {"dds-chunk-offset", "ddsChunkOffset is " + std::to_string(size.ddsChunkOffset) +
                                 ", the texture chunk is at " +
                                 std::to_string(info.layout.texture_offset)});
  }
}

// Looks at what follows the payload, which unpacking never reads.
void NoteEnd(ContainerInfo& info, InputFile& file, std::uint64_t payload_end) {
  file.Seek(payload_end);
  unsigned char marker[kEndMarkerSize] = {};
  const std::size_t got = file.Read(marker, sizeof marker);
  // A short read leaves the rest of marker zero, so the length is tested before the tag is
  // decoded.
  if (got < kEndMarkerSize) {
    info.irregularities.push_back(
        {"no-end-marker", "the file ends " + std::to_string(got) +
                              " bytes after the payload, without the end marker " +
                              TagText(kTagQend)});
  } else if (ReadInt32LE(marker) != kTagQend) {
    info.irregularities.push_back(
        {"no-end-marker",
         "the end marker is " + TagText(ReadInt32LE(marker)) + ", not " + TagText(kTagQend)});
  }
  const std::uint64_t file_end = payload_end + kEndMarkerSize;
  // Compared before subtracting because both values are unsigned. A file that ends inside the
  // marker is shorter than file_end and gets only the note above.
  if (info.file_length > file_end) {
    info.irregularities.push_back(
        {"trailing-bytes", std::to_string(info.file_length - file_end) +
                               " bytes follow the place of the end marker"});
  }
}

ContainerInfo ReadOrFail(const std::filesystem::path& FileName) {
  InputFile file(FileName);
  ContainerReader reader(file);
  ContainerInfo info;
  info.layout = CheckContainer(reader);
  // This must be taken before NoteEnd seeks elsewhere.
  info.payload_offset = file.Position();
  info.file_length = file.Size();
  const std::uint64_t payload_end =
      info.payload_offset + static_cast<std::uint64_t>(info.layout.texture.ddsDataLength);
  // Unpacking would run short while copying the payload.
  if (info.file_length < payload_end) {
    throw StreamReadError(FileName, platform::FileError::kEndedEarly);
  }

  NoteSizeChunk(info);
  NoteCounts(info);
  NoteEnd(info, file, payload_end);
  return info;
}

}  // namespace

ContainerInfo ReadContainerInfo(const std::filesystem::path& FileName) {
  return ReportingOutOfMemory([&] { return ReadOrFail(FileName); });
}

std::string TagText(std::int32_t tag) {
  unsigned char bytes[kTagSizeInBytes];
  WriteInt32LE(bytes, tag);
  bool printable = true;
  // One byte outside 0x20 to 0x7E turns the whole tag into hex: 0x00434241 gives "41 42 43 00", in
  // file order.
  for (unsigned char byte : bytes) printable = printable && byte >= 0x20 && byte < 0x7F;
  if (printable) return "\"" + std::string(bytes, bytes + kTagSizeInBytes) + "\"";
  std::string hex;
  for (unsigned char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += (hex.empty() ? "" : " ") + std::string(digits);
  }
  return hex;
}

}  // namespace quib
