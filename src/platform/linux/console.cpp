#include "platform/console.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/linux/system_call.h"

namespace quib::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// A terminal takes the bytes as they are; names that are not UTF-8 print as their bytes.
void UseUtf8ConsoleStreams() {}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::size_t ReadStandardInput(void* data, std::size_t count, std::error_code& error) {
  error.clear();
  const std::size_t want = std::min<std::size_t>(count, SSIZE_MAX);
  const ssize_t got = RetryOnInterrupt([&] { return ::read(STDIN_FILENO, data, want); });
  if (got < 0) {
    error = LastError();
    return 0;
  }
  return static_cast<std::size_t>(got);
}

}  // namespace quib::platform
