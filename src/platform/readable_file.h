#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quib::platform {

// Which file a path or an open file is: two equal identities are one file, whatever the paths
// (links, other spellings) that led to it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An existing regular file, opened for reading only and read by position, so that the file's
// own position never matters.
class ReadableFile {
 public:
  // Opens path. On failure, error is the system's, or FileError::kNotARegularFile for a pipe, a
  // device or a socket (a folder gives the system's "Is a directory"); opening never waits for a
  // pipe's writer.
  static ReadableFile Open(const std::filesystem::path& path, std::error_code& error);

  ReadableFile() = default;  // no file
  ~ReadableFile();
  ReadableFile(ReadableFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  ReadableFile& operator=(ReadableFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  // Up to count bytes from offset; fewer when the system gives fewer at once, none at the end.
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t count,
                     std::error_code& error) const;
  // The file's length now.
  std::uint64_t Size(std::error_code& error) const;
  FileIdentity Identity(std::error_code& error) const;

 private:
  friend class ReplacementFile;  // copies from the handle

  explicit ReadableFile(std::intptr_t handle) : handle_(handle) {}

  // The system's handle: a file descriptor, or a Windows HANDLE; -1 is none on both.
  std::intptr_t handle_ = -1;
};

}  // namespace quib::platform
