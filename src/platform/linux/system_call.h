#pragma once

#include <cerrno>
#include <system_error>

namespace quib::platform {

// The error of the system call that just failed.
inline std::error_code LastError() { return {errno, std::system_category()}; }

// Calls call again while a signal interrupts it before it did anything (EINTR).
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace quib::platform
