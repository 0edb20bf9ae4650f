/*
 * Reads standard input in a single call that may give fewer bytes than asked for, and 0 without an
 * error at its end.
 */
#include "platform/standard_input.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/linux/system_call.h"

namespace quib::platform {

std::size_t ReadStandardInput(void* data, std::size_t count, std::error_code& error) {
  error.clear();
  // The result must fit ssize_t, so larger requests are cut.
  const std::size_t want = std::min<std::size_t>(count, SSIZE_MAX);
  const ssize_t got = RetryOnInterrupt([&] { return ::read(STDIN_FILENO, data, want); });
  if (got < 0) {
    error = LastError();
    return 0;
  }
  return static_cast<std::size_t>(got);
}

}  // namespace quib::platform
