#pragma once

#include <string>

#ifdef _WIN32
#include "platform/windows/system_call.h"
#endif

namespace quib::test {

// The system's own words, as the converter's messages carry them, for a file that is not there
// and for a path whose folder is not there.
inline std::string NoSuchFileReason() {
#ifdef _WIN32
  return platform::WindowsError(ERROR_FILE_NOT_FOUND).message();
#else
  return "No such file or directory";
#endif
}

inline std::string NoSuchFolderReason() {
#ifdef _WIN32
  return platform::WindowsError(ERROR_PATH_NOT_FOUND).message();
#else
  return "No such file or directory";
#endif
}

}  // namespace quib::test
