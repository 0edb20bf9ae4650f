/*
 * Opens an existing disk file and reads it at offsets the caller names. Open turns folders away
 * before opening and anything else that is not on disk after it; the object it returns owns the
 * handle until destroyed. ReadAt, Size and Identity set error on failure but do not clear it, so a
 * caller must pass it in clear.
 */
#include "platform/readable_file.h"

#include <algorithm>

#include "platform/file_error.h"
#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile takes a 32-bit count.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

ReadableFile ReadableFile::Open(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  // Asked first because CreateFileW, without backup semantics, reports a folder as access denied.
  // A failed query falls through, and the open gives the reason.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = std::make_error_code(std::errc::is_a_directory);
    return {};
  }
  // Others may go on reading and writing the file meanwhile, as they could before.
  const HANDLE handle =
      Faulted(FileCall::kOpenInput)
          ? INVALID_HANDLE_VALUE
          : ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return {};
  }
  // Owned from here on, so the early return below closes the handle.
  ReadableFile file(reinterpret_cast<std::intptr_t>(handle));
  // A console, a device such as NUL, a pipe: reading one could block or never end.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    error = FileError::kNotARegularFile;
    return {};
  }
  return file;
}

ReadableFile::~ReadableFile() {
  if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
}

std::size_t ReadableFile::ReadAt(std::uint64_t offset, void* data, std::size_t count,
                                 std::error_code& error) const {
  OVERLAPPED position = AtOffset(offset);
  DWORD got = 0;
  // A count of 3 GiB asks for 1 GiB; the caller reads on from offset plus the result.
  const auto want = static_cast<DWORD>(std::min(count, kLargestRead));
  if (Faulted(FileCall::kReadInput) ||
      !::ReadFile(AsHandle(handle_), data, want, &got, &position)) {
    // A positioned read at or past the end fails with this code, which here means zero bytes and
    // no error.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    error = LastError();
    return 0;
  }
  return got;
}

std::uint64_t ReadableFile::Size(std::error_code& error) const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(AsHandle(handle_), &size)) {
    error = LastError();
    return 0;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

FileIdentity ReadableFile::Identity(std::error_code& error) const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (Faulted(FileCall::kIdentifyInput) ||
      !::GetFileInformationByHandle(AsHandle(handle_), &information)) {
    error = LastError();
    return {};
  }
  // Widened before the shift, which would overrun 32 bits: high 1 and low 2 give 0x100000002.
  return {.volume = information.dwVolumeSerialNumber,
          .index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                   information.nFileIndexLow};
}

}  // namespace quib::platform
