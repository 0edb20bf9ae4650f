#include "platform/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/linux/system_call.h"

namespace quib::platform {

ReadableFile ReadableFile::Open(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come; what is not a
  // regular file is refused before a byte is read, as a pipe or a device can block or never end.
  const int fd =
      Faulted(FileCall::kOpenInput) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = LastError();
    struct stat info {};
    // A socket cannot be opened at all (ENXIO); say what it is rather than "No such device".
    if (error.value() == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      error = FileError::kNotARegularFile;
    }
    return {};
  }
  ReadableFile file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = LastError();
  } else if (S_ISDIR(info.st_mode)) {
    error.assign(EISDIR, std::system_category());
  } else if (!S_ISREG(info.st_mode)) {
    error = FileError::kNotARegularFile;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = LastError();
  }
  if (error) return {};
  return file;
}

ReadableFile::~ReadableFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::size_t ReadableFile::ReadAt(std::uint64_t offset, void* data, std::size_t count,
                                 std::error_code& error) const {
  const ssize_t got = RetryOnInterrupt([&] {
    if (Faulted(FileCall::kReadInput)) return ssize_t{-1};
    return ::pread(static_cast<int>(handle_), data, count, static_cast<off_t>(offset));
  });
  if (got < 0) {
    error = LastError();
    return 0;
  }
  return static_cast<std::size_t>(got);
}

std::uint64_t ReadableFile::Size(std::error_code& error) const {
  struct stat info {};
  if (::fstat(static_cast<int>(handle_), &info) != 0) {
    error = LastError();
    return 0;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

FileIdentity ReadableFile::Identity(std::error_code& error) const {
  struct stat info {};
  if (Faulted(FileCall::kIdentifyInput) || ::fstat(static_cast<int>(handle_), &info) != 0) {
    error = LastError();
    return {};
  }
  return {.volume = static_cast<std::uint64_t>(info.st_dev),
          .index = static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace quib::platform
