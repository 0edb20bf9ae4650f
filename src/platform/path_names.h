#pragma once

#include <filesystem>
#include <system_error>

namespace quib::platform {

// The path made absolute (from the current folder) and normal: no "." or "..", one separator.
// As given when the current folder is unknown.
inline std::filesystem::path AbsoluteNormalPath(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

// Whether two paths spell the same name, as the system compares names: made absolute and normal,
// then on Linux byte for byte, on Windows without letter case, as its file systems take names.
// For files that need not exist yet; an existing file is better known by its identity, which
// links and other spellings share.
bool SameNameSpelled(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quib::platform
