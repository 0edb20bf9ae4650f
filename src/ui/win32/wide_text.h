#pragma once

#include <string>
#include <string_view>

namespace quib::ui::win32 {

// The window's texts are UTF-8 inside the program and UTF-16 for the system's calls.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace quib::ui::win32
