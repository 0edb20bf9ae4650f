#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quib::platform {

// A path as UTF-8 text, for messages and output, and back: on Linux a name's bytes as they are
// (a name need not be UTF-8, and comes back unchanged), on Windows its UTF-16 as UTF-8.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(std::string_view text);

}  // namespace quib::platform
