#pragma once

#include <cstddef>
#include <system_error>

namespace quib::platform {

// Reads up to count bytes of standard input, whatever it is (a pipe, a file, a terminal), into
// data. Returns how many were read, 0 at its end (a pipe whose writer has closed it counts as
// the end); on failure sets error and returns 0. Fewer than count bytes do not mean the end.
std::size_t ReadStandardInput(void* data, std::size_t count, std::error_code& error);

}  // namespace quib::platform
