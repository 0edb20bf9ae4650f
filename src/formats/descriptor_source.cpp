#include "formats/descriptor_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors/errors.h"

namespace quib {

std::size_t MemoryDescriptorSource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size() - at_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + at_, count);
  at_ += count;
  return count;
}

bool MemoryDescriptorSource::Rewind() {
  at_ = 0;
  return true;
}

FileDescriptorSource::FileDescriptorSource(int fd) : fd_(fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw EReadError(kStreamReadError);
  if (S_ISREG(info.st_mode)) known_size_ = static_cast<std::uint64_t>(info.st_size);
}

std::size_t FileDescriptorSource::Read(char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got =
        seekable_ ? ::pread(fd_, buffer + filled, size - filled, static_cast<off_t>(offset_))
                  : ::read(fd_, buffer + filled, size - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && seekable_ && offset_ == 0) {  // a pipe: read what it delivers
        seekable_ = false;
        continue;
      }
      throw EReadError(kStreamReadError);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    offset_ += static_cast<std::uint64_t>(got);
  }
  return filled;
}

bool FileDescriptorSource::Rewind() {
  if (!seekable_) return false;
  offset_ = 0;
  return true;
}

}  // namespace quib
