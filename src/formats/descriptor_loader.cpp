#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "conversion/errors.h"
#include "formats/descriptor_reader.h"
#include "formats/parse_error_message.h"

namespace quib {

namespace {

constexpr std::size_t kReadBlock = 1024 * 1024;

// The whole file behind fd from its first byte, read without moving its position (a pipe is read
// from where it stands). A file that
// grows past what the parser takes is refused as soon as that shows.
std::string ReadWholeFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw EReadError(kStreamReadError);
  // A regular file is read into a buffer of its size, plus one byte to notice growth.
  std::size_t expected = kReadBlock;
  if (S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxDescriptorSize) throw EDOMParseError(TooLargeMessage(size));
    expected = static_cast<std::size_t>(size) + 1;
  }
  std::string bytes(expected, '\0');
  std::size_t length = 0;
  bool seekable = true;
  for (;;) {
    if (length == bytes.size()) bytes.resize(length + kReadBlock);
    const ssize_t got = seekable ? ::pread(fd, bytes.data() + length, bytes.size() - length,
                                           static_cast<off_t>(length))
                                 : ::read(fd, bytes.data() + length, bytes.size() - length);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && seekable && length == 0) {  // a pipe: read what it delivers
        seekable = false;
        continue;
      }
      throw EReadError(kStreamReadError);
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
    if (length > kMaxDescriptorSize) throw EDOMParseError(TooLargeMessage(length));
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

DescriptorDocument LoadDescriptor(int fd) { return ParseDescriptor(ReadWholeFile(fd)); }

}  // namespace quib
