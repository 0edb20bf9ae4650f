/*
 * Reads a file through a 64 KiB buffer, with large requests going straight to the caller's memory,
 * and compares the change times of two files. Read takes what is buffered before asking the file
 * for more, while TakeBuffered hands those bytes over in place so that a copy can start with them.
 * Failures to open, read or size the file are thrown as exceptions.
 */
#include "conversion/input_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "errors/errors.h"
#include "platform/path_text.h"

namespace quib {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

InputFile::InputFile(const std::filesystem::path& path)
    : path_(path), buffer_(new unsigned char[kBufferSize]) {
  std::error_code error;
  file_ = platform::ReadableFile::Open(path, error);
  // Without its identity, an output could replace this input unseen: refused as unopened.
  if (!error) identity_ = file_.Identity(error);
  // One throw serves both steps, since Identity runs only when Open succeeded.
  if (error) throw EFOpenError(CannotOpenMessage(platform::PathText(path), error));
}

// Loops until count bytes are delivered or the file ends, so a short result means the end was
// reached and callers must compare it with count. With 40 bytes buffered, a request for 100 copies
// 40, refills, then copies 60.
std::size_t InputFile::Read(void* data, std::size_t count) {
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < count) {
    if (begin_ == end_) {
      // Large reads skip the buffer; small ones refill it.
      const bool direct = count - done >= kBufferSize;
      unsigned char* target = direct ? out + done : buffer_.get();
      const std::size_t want = direct ? count - done : kBufferSize;
      std::error_code error;
      const std::size_t got = file_.ReadAt(file_offset_, target, want, error);
      if (error) throw StreamReadError(path_, error);
      if (got == 0) break;
      file_offset_ += got;
      if (direct) {
        done += got;
        continue;
      }
      begin_ = 0;
      end_ = got;
    }
    const std::size_t take = std::min(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.get() + begin_, take);
    begin_ += take;
    done += take;
  }
  return done;
}

void InputFile::Seek(std::uint64_t offset) {
  // Within what was read ahead, the buffer still serves: small files are read once.
  const std::uint64_t buffer_start = file_offset_ - end_;
  if (offset >= buffer_start && offset <= file_offset_) {
    begin_ = static_cast<std::size_t>(offset - buffer_start);
    return;
  }
  // An empty buffer makes the next Read fetch from the new offset.
  begin_ = end_ = 0;
  file_offset_ = offset;
}

std::uint64_t InputFile::Size() const {
  std::error_code error;
  const std::uint64_t size = file_.Size(error);
  if (error) throw StreamReadError(path_, error);
  return size;
}

// The span points into the buffer and its bytes count as consumed, so use it before the next Read
// refills that memory. It is empty when nothing is buffered.
std::span<const unsigned char> InputFile::TakeBuffered(std::size_t max) {
  const std::size_t take = std::min(max, end_ - begin_);
  std::span<const unsigned char> bytes(buffer_.get() + begin_, take);
  begin_ += take;
  return bytes;
}

bool ChangedAfter(const std::filesystem::path& file, const std::filesystem::path& other) {
  const auto last_change = [](const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
  };
  const auto file_time = last_change(file);
  const auto other_time = last_change(other);
  // Equal times give false, as does a file whose time cannot be read. If only the other's time is
  // unreadable, the answer is true.
  return file_time && (!other_time || *file_time > *other_time);
}

}  // namespace quib
