#include "containers/container_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "errors/errors.h"
#include "files/input_file.h"
#include "formats/picture/dds.h"
#include "formats/picture/texture_levels.h"
#include "platform/console.h"
#include "platform/file_error.h"

namespace quib {

namespace {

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

// The payload of a DXT5 texture holds its largest level, or every level down to 1 x 1. No payload
// at all is a font without a texture (packing's texture file of 128 bytes or fewer).
void NoteTextureLength(ContainerInfo& info) {
  const TextureChunk& texture = info.layout.texture;
  const auto length = static_cast<std::uint64_t>(texture.ddsDataLength);
  if (length == 0) return;
  const std::string found = "ddsDataLength is " + std::to_string(length);
  if (texture.scaleW <= 0 || texture.scaleH <= 0) {
    info.irregularities.push_back({"texture-length", found + ", and " +
                                                         std::to_string(texture.scaleW) + " x " +
                                                         std::to_string(texture.scaleH) +
                                                         " cannot be the size of a texture"});
    return;
  }
  DdsTextureLayout layout;  // DXT5, as packing takes it
  layout.width = static_cast<std::uint32_t>(texture.scaleW);
  layout.height = static_cast<std::uint32_t>(texture.scaleH);
  const std::uint64_t largest = layout.PayloadLength();
  const std::uint64_t all_levels =
      LevelsLength(layout, FullChainLevels(layout.width, layout.height));
  if (length == largest || length == all_levels) return;
  info.irregularities.push_back(
      {"texture-length", found + ", a DXT5 texture of " + std::to_string(texture.scaleW) + " x " +
                             std::to_string(texture.scaleH) + " holds " + std::to_string(largest) +
                             " bytes, or " + std::to_string(all_levels) +
                             " with its smaller levels"});
}

// Looks at what follows the payload, which unpacking never reads: the got bytes of marker there,
// and what comes after them.
void NoteEnd(ContainerInfo& info, const unsigned char* marker, std::size_t got,
             std::uint64_t payload_end) {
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
  if (info.file_length > file_end) {
    info.irregularities.push_back(
        {"trailing-bytes", (info.file_length_capped ? "more than " : "") +
                               std::to_string(info.file_length - file_end) +
                               " bytes follow the place of the end marker"});
  }
}

// A container file, read where the reading needs it.
class FileSource {
 public:
  explicit FileSource(const std::filesystem::path& path) : file_(path) {}
  std::size_t Read(void* data, std::size_t count) { return file_.Read(data, count); }
  std::uint64_t Position() const { return file_.Position(); }
  std::uint64_t Size() const { return file_.Size(); }
  void Seek(std::uint64_t offset) { file_.Seek(offset); }
  // Whether the file holds offset bytes; the place to read from is then offset.
  bool Reaches(std::uint64_t offset) {
    if (Size() < offset) return false;
    Seek(offset);
    return true;
  }
  // Its size, known without reading.
  std::optional<std::uint64_t> LengthUpTo(std::uint64_t) const { return Size(); }

 private:
  InputFile file_;
};

// Standard input, read once from front to back in blocks. Its size is not known before its end,
// so ContainerReader's checks of a record against the size pass; a record cut short is then found
// where the next one is read, which fails with the same message, since a record the source
// cannot supply fails with the message of the check after it. Skipped bytes are read and
// dropped, never kept.
class StandardInputSource {
 public:
  static constexpr const char* kName = "-";

  std::size_t Read(void* data, std::size_t count) {
    auto* out = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < count && Fill()) {
      const std::size_t take = std::min(count - done, end_ - begin_);
      std::memcpy(out + done, buffer_.get() + begin_, take);
      begin_ += take;
      done += take;
    }
    position_ += done;
    return done;
  }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return std::numeric_limits<std::uint64_t>::max(); }
  // Forward only, as the container's reading goes.
  void Seek(std::uint64_t offset) {
    while (position_ < offset && Fill()) {
      const auto take =
          static_cast<std::size_t>(std::min<std::uint64_t>(offset - position_, end_ - begin_));
      begin_ += take;
      position_ += take;
    }
  }
  bool Reaches(std::uint64_t offset) {
    Seek(offset);
    return position_ == offset;
  }
  // Reads to the end, counting, but not past most bytes: none when there are more.
  std::optional<std::uint64_t> LengthUpTo(std::uint64_t most) {
    Seek(most + 1);
    if (position_ > most) return std::nullopt;
    return position_;
  }

 private:
  // Whether bytes are buffered, reading more when none are. Throws EReadError.
  bool Fill() {
    if (begin_ < end_) return true;
    std::error_code error;
    begin_ = 0;
    end_ = platform::ReadStandardInput(buffer_.get(), kBufferSize, error);
    if (error) throw StreamReadError(kName, error);
    return end_ > 0;
  }

  static constexpr std::size_t kBufferSize = 64 * 1024;
  std::unique_ptr<unsigned char[]> buffer_{new unsigned char[kBufferSize]};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t position_ = 0;
};

template <class Source>
ContainerInfo ReadOrFail(Source& file, const std::filesystem::path& name) {
  ContainerReader reader(file);
  ContainerInfo info;
  info.layout = CheckContainer(reader);
  info.payload_offset = file.Position();
  const std::uint64_t payload_end =
      info.payload_offset + static_cast<std::uint64_t>(info.layout.texture.ddsDataLength);
  // Unpacking would run short while copying the payload.
  if (!file.Reaches(payload_end)) throw StreamReadError(name, platform::FileError::kEndedEarly);
  unsigned char marker[kEndMarkerSize] = {};
  const std::size_t got = file.Read(marker, sizeof marker);
  const std::uint64_t counted_end = payload_end + kEndMarkerSize + kMostTrailingBytesCounted;
  const std::optional<std::uint64_t> length = file.LengthUpTo(counted_end);
  info.file_length = length.value_or(counted_end);
  info.file_length_capped = !length;

  NoteSizeChunk(info);
  NoteCounts(info);
  NoteTextureLength(info);
  NoteEnd(info, marker, got, payload_end);
  return info;
}

}  // namespace

ContainerInfo ReadContainerInfo(const std::filesystem::path& container) {
  return ReportingOutOfMemory([&] {
    FileSource file(container);
    return ReadOrFail(file, container);
  });
}

ContainerInfo ReadContainerInfoFromStandardInput() {
  return ReportingOutOfMemory([] {
    StandardInputSource input;
    return ReadOrFail(input, StandardInputSource::kName);
  });
}

std::string TagText(std::int32_t tag) {
  unsigned char bytes[kTagSizeInBytes];
  WriteInt32LE(bytes, tag);
  bool printable = true;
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
