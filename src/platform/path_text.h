#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quib::platform {

// A path as UTF-8 text, for messages and output, and back: on Linux a name's bytes as they are
// (a name need not be UTF-8, and comes back unchanged), on Windows its UTF-16 as UTF-8.
// The standard library converts char8_t text to the native form: bytes for bytes on Linux, UTF-8
// to UTF-16 on Windows.
inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace quib::platform
