#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "formats/descriptor/descriptor_source.h"
#include "platform/readable_file.h"

namespace quib {

// An input of a conversion, opened read-only and never changed. Reads are buffered, so the
// small records of a container cost no system call each; the payload copy (OutputFile::CopyFrom)
// takes what is buffered and then hands the rest to the system. As a descriptor's source it is
// read from where it stands, and rewound to its first byte.
class InputFile : public DescriptorSource {
 public:
  // Throws EFOpenError naming the path when the file cannot be opened or is not a regular file
  // (a folder, a pipe, a device, a socket), or when the system cannot say which file it is.
  explicit InputFile(const std::filesystem::path& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to count bytes; fewer only at the end of the file. Throws EReadError on an I/O error.
  std::size_t Read(void* data, std::size_t count);
  std::size_t Read(char* buffer, std::size_t size) override {
    return Read(static_cast<void*>(buffer), size);
  }

  // Goes on reading from this offset; what is read ahead stays, to serve again when it holds it.
  void Seek(std::uint64_t offset) { position_ = offset; }

  // Bytes consumed so far, counted from the start of the file.
  std::uint64_t Position() const { return position_; }
  // The file's length now. Throws EReadError.
  std::uint64_t Size() const;

  std::optional<std::uint64_t> KnownSize() const override { return Size(); }
  bool Rewind() override {
    Seek(0);
    return true;
  }

  const platform::ReadableFile& File() const { return file_; }
  // Which file it is, so that no output of the conversion replaces it.
  const platform::FileIdentity& Identity() const { return identity_; }
  const std::filesystem::path& Path() const { return path_; }

  // For the payload copy: up to max of the bytes read ahead from the position on, consumed by
  // this call.
  std::span<const unsigned char> TakeBuffered(std::size_t max);
  // For the payload copy, once TakeBuffered has taken every byte read ahead of the position: the
  // file offset to copy from (the position), and the way to consume the bytes copied from it.
  std::uint64_t UnbufferedOffset() const;
  void SkipUnbuffered(std::uint64_t count);

 private:
  // Bytes read ahead from the position, when the buffer holds the position; else none.
  std::size_t BufferedAhead() const;
  // Fills the buffer from the position on; false at the end of the file. Throws EReadError.
  bool Refill();

  std::filesystem::path path_;
  platform::ReadableFile file_;
  platform::FileIdentity identity_;
  std::unique_ptr<unsigned char[]> buffer_;
  // The buffer holds the file's bytes [buffer_offset_, buffer_offset_ + buffered_), whatever
  // reads, seeks and copies happened since it was filled; the position may lie anywhere.
  std::uint64_t buffer_offset_ = 0;
  std::size_t buffered_ = 0;
  std::uint64_t position_ = 0;  // the next byte to consume
};

// Whether file exists and was changed after other, or other is missing: of two forms of one
// thing, the one a user edited last.
bool ChangedAfter(const std::filesystem::path& file, const std::filesystem::path& other);

}  // namespace quib
