#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "conversion/errors.h"
#include "formats/descriptor_reader.h"
#include "formats/huge_pages.h"
#include "formats/parse_error_message.h"

namespace quib {

namespace {

constexpr std::size_t kReadBlock = 1024 * 1024;

// A byte buffer that, unlike std::string, does not clear what the file is about to fill.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t length = 0;

  void Grow(std::size_t new_capacity) {
    auto grown = std::make_unique_for_overwrite<char[]>(new_capacity);
    AdviseHugePages(grown.get(), new_capacity);
    if (length > 0) std::memcpy(grown.get(), data.get(), length);
    data = std::move(grown);
    capacity = new_capacity;
  }
  std::string_view View() const { return {data.get(), length}; }
};

// The whole file behind fd from its first byte, read without moving its position (a pipe is read
// from where it stands). A file that grows past what the parser takes is refused as soon as that
// shows.
FileBytes ReadWholeFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw EReadError(kStreamReadError);
  FileBytes bytes;
  // A regular file is read into a buffer of its size, plus one byte to notice growth.
  std::size_t expected = kReadBlock;
  if (S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxDescriptorSize) throw EDOMParseError(TooLargeMessage(size));
    expected = static_cast<std::size_t>(size) + 1;
  }
  bytes.Grow(expected);
  bool seekable = true;
  for (;;) {
    if (bytes.length == bytes.capacity) bytes.Grow(bytes.capacity + kReadBlock);
    char* const at = bytes.data.get() + bytes.length;
    const std::size_t room = bytes.capacity - bytes.length;
    const ssize_t got =
        seekable ? ::pread(fd, at, room, static_cast<off_t>(bytes.length)) : ::read(fd, at, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && seekable && bytes.length == 0) {  // a pipe: read what it delivers
        seekable = false;
        continue;
      }
      throw EReadError(kStreamReadError);
    }
    if (got == 0) break;
    bytes.length += static_cast<std::size_t>(got);
    if (bytes.length > kMaxDescriptorSize) throw EDOMParseError(TooLargeMessage(bytes.length));
  }
  return bytes;
}

}  // namespace

DescriptorDocument LoadDescriptor(int fd) { return ParseDescriptor(ReadWholeFile(fd).View()); }

}  // namespace quib
