#include "platform/path_text.h"

namespace quib::platform {

// The standard library converts char8_t text to the native form: bytes for bytes on Linux,
// UTF-8 to UTF-16 on Windows.
std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace quib::platform
