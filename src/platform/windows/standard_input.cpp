#include "platform/standard_input.h"

#include <algorithm>

#include "platform/windows/system_call.h"

namespace quib::platform {

std::size_t ReadStandardInput(void* data, std::size_t count, std::error_code& error) {
  error.clear();
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return 0;  // no standard input: empty
  // ReadFile takes a 32-bit count.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
  DWORD got = 0;
  if (!::ReadFile(input, data, want, &got, nullptr)) {
    const DWORD code = ::GetLastError();
    // A pipe whose writer has closed it ends there.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error = WindowsError(code);
    return 0;
  }
  return got;
}

}  // namespace quib::platform
