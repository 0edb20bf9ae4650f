/*
 * Serves a file's bytes from one position, through a buffer refilled only when it holds nothing at
 * that position. The file is read at explicit offsets, so a seek merely changes position_. A
 * payload copy first drains the buffer with TakeBuffered, then pairs UnbufferedOffset with
 * SkipUnbuffered for the rest.
 */
#include "files/input_file.h"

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
  if (error) throw EFOpenError(CannotOpenMessage(platform::PathText(path), error));
}

std::size_t InputFile::Read(void* data, std::size_t count) {
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < count) {
    if (const std::size_t ahead = BufferedAhead(); ahead > 0) {
      // With 100 bytes ahead and 70000 wanted, 100 are copied here; the other 69900 exceed the
      // buffer's size, so they are read straight into the caller's memory.
      const std::size_t take = std::min(count - done, ahead);
      std::memcpy(out + done, buffer_.get() + (position_ - buffer_offset_), take);
      position_ += take;
      done += take;
    } else if (count - done >= kBufferSize) {
      // Large reads skip the buffer, which keeps what it holds.
      std::error_code error;
      const std::size_t got = file_.ReadAt(position_, out + done, count - done, error);
      if (error) throw StreamReadError(path_, error);
      // A short read only loops again; zero bytes mark the end of the file.
      if (got == 0) break;
      position_ += got;
      done += got;
    } else if (!Refill()) {
      break;
    }
  }
  return done;
}

std::uint64_t InputFile::Size() const {
  std::error_code error;
  const std::uint64_t size = file_.Size(error);
  if (error) throw StreamReadError(path_, error);
  return size;
}

// The span points into the buffer, so it must be used before a later Read refills it.
std::span<const unsigned char> InputFile::TakeBuffered(std::size_t max) {
  const std::size_t take = std::min(max, BufferedAhead());
  std::span<const unsigned char> bytes(buffer_.get() + (position_ - buffer_offset_), take);
  position_ += take;
  return bytes;
}

std::uint64_t InputFile::UnbufferedOffset() const {
  QUIB_ASSERT(BufferedAhead() == 0);  // else the copy would pass over bytes read ahead
  return position_;
}

void InputFile::SkipUnbuffered(std::uint64_t count) {
  QUIB_ASSERT(BufferedAhead() == 0);
  position_ += count;
}

std::size_t InputFile::BufferedAhead() const {
  // The first test keeps the unsigned subtraction from wrapping. With 500 bytes buffered from
  // offset 1000, position 1200 has 300 ahead and position 1500 none.
  if (position_ < buffer_offset_ || position_ - buffer_offset_ >= buffered_) return 0;
  return static_cast<std::size_t>(buffer_offset_ + buffered_ - position_);
}

// Leaves position_ alone: the next turn of Read's loop copies the bytes out and advances it.
bool InputFile::Refill() {
  // Emptied first: a read that fails may have written part of the buffer.
  buffered_ = 0;
  buffer_offset_ = position_;
  std::error_code error;
  const std::size_t got = file_.ReadAt(position_, buffer_.get(), kBufferSize, error);
  if (error) throw StreamReadError(path_, error);
  buffered_ = got;
  return got > 0;
}

bool ChangedAfter(const std::filesystem::path& file, const std::filesystem::path& other) {
  const auto last_change = [](const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
  };
  const auto file_time = last_change(file);
  const auto other_time = last_change(other);
  // Equal times give false, and a time that cannot be read counts as a missing file.
  return file_time && (!other_time || *file_time > *other_time);
}

}  // namespace quib
