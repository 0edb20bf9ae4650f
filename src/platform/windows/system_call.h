#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_call_faults.h"

namespace quib::platform {

// The system's errors, whose messages are the system's own text in the user's language, as
// UTF-8 and without the closing full stop and line break (the error display adds its own).
const std::error_category& WindowsCategory();

// The error of the system call that just failed.
inline std::error_code LastError() {
  return {static_cast<int>(::GetLastError()), WindowsCategory()};
}
inline std::error_code WindowsError(DWORD code) {
  return {static_cast<int>(code), WindowsCategory()};
}

// Whether a test made this call fail (platform/file_call_faults.h); the thread's last error is
// then its error.
inline bool Faulted(FileCall call) {
  const int error = InjectedError(call);
  if (error != 0) ::SetLastError(static_cast<DWORD>(error));
  return error != 0;
}

// The path as the system's wide calls take it whatever its length: a path of MAX_PATH or more
// characters is made absolute and given the \\?\ prefix, which lifts the limit.
std::wstring SystemPath(const std::filesystem::path& path);

// The position of a read or write that names its own offset, leaving the handle's own alone.
inline OVERLAPPED AtOffset(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// Closes a handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~ScopedHandle() {
    if (Valid()) ::CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace quib::platform
