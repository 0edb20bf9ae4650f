#include "conversion/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors/errors.h"

namespace quib {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

InputFile::InputFile(const std::filesystem::path& path) : buffer_(new unsigned char[kBufferSize]) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come; what is not a
  // regular file is refused before a byte is read, as a pipe or a device can block or never end.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    const int error = errno;
    struct stat info {};
    // A socket cannot be opened at all (ENXIO); say what it is rather than "No such device".
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      throw EFOpenError(CannotOpenMessage(path.string(), kNotARegularFile));
    }
    throw EFOpenError(CannotOpenMessage(path.string(), error));
  }
  struct stat info {};
  const char* refusal = nullptr;
  int error = 0;
  if (::fstat(fd_, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    refusal = kNotARegularFile;
  } else if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0 || refusal != nullptr) {
    ::close(fd_);
    throw EFOpenError(refusal ? CannotOpenMessage(path.string(), refusal)
                              : CannotOpenMessage(path.string(), error));
  }
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::Read(void* data, std::size_t count) {
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < count) {
    if (begin_ == end_) {
      // Large reads skip the buffer; small ones refill it.
      const bool direct = count - done >= kBufferSize;
      unsigned char* target = direct ? out + done : buffer_.get();
      const std::size_t want = direct ? count - done : kBufferSize;
      const ssize_t got = ::pread(fd_, target, want, static_cast<off_t>(file_offset_));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw EReadError(kStreamReadError);
      }
      if (got == 0) break;
      file_offset_ += static_cast<std::uint64_t>(got);
      if (direct) {
        done += static_cast<std::size_t>(got);
        continue;
      }
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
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
  begin_ = end_ = 0;
  file_offset_ = offset;
}

std::uint64_t InputFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw EReadError(kStreamReadError);
  return static_cast<std::uint64_t>(info.st_size);
}

std::span<const unsigned char> InputFile::TakeBuffered(std::size_t max) {
  const std::size_t take = std::min(max, end_ - begin_);
  std::span<const unsigned char> bytes(buffer_.get() + begin_, take);
  begin_ += take;
  return bytes;
}

}  // namespace quib
