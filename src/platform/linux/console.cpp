#include "platform/console.h"

#include <unistd.h>

namespace quib::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// A terminal takes the bytes as they are; names that are not UTF-8 print as their bytes.
void UseUtf8ConsoleStreams() {}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace quib::platform
