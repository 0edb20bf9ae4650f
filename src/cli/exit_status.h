#pragma once

// quibconv's exit statuses, which scripts test.
namespace quibconv {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a file could not be converted or read
inline constexpr int kExitUsage = 2;   // the command line cannot run as given

}  // namespace quibconv
