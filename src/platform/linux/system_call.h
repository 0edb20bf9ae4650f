#pragma once

#include <cerrno>
#include <system_error>

#include "platform/file_call_faults.h"

namespace quib::platform {

// The error of the system call that just failed.
inline std::error_code LastError() { return {errno, std::system_category()}; }

// Whether a test made this call fail (platform/file_call_faults.h); errno is then its error.
inline bool Faulted(FileCall call) {
  const int error = InjectedError(call);
  if (error != 0) errno = error;
  return error != 0;
}

// Calls call again while a signal interrupts it before it did anything (EINTR).
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace quib::platform
