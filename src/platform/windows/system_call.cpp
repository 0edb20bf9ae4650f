/*
 * Gives Windows error codes a std::error_category with readable messages, converts strings between
 * UTF-16 and UTF-8, and rewrites long paths for the wide system calls. System messages arrive as
 * UTF-16 and pass through the same UTF-8 conversion that is offered to callers.
 */
#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

class WindowsErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int value) const override {
    wchar_t* text = nullptr;
    // With the allocate flag the system stores the address of its own buffer in text, hence the
    // cast. LocalFree releases it, and only after the view into it has been converted.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(value), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "System error " + std::to_string(value);
    std::wstring_view message(text, length);
    // "Access is denied.\r\n" becomes "Access is denied": line breaks, spaces and full stops all
    // go, in whatever order they end the text.
    while (!message.empty() && (message.back() <= L' ' || message.back() == L'.')) {
      message.remove_suffix(1);
    }
    std::string result = Utf8FromWide(message);
    ::LocalFree(text);
    return result;
  }

  // So that a test such as error == std::errc::no_such_file_or_directory holds on Windows too.
  std::error_condition default_error_condition(int value) const noexcept override {
    return std::system_category().default_error_condition(value);
  }
};

}  // namespace

const std::error_category& WindowsCategory() {
  // Error categories compare by address, so every code must refer to this one object.
  static const WindowsErrorCategory category;
  return category;
}

std::wstring SystemPath(const std::filesystem::path& path) {
  // MAX_PATH is 260, so paths of up to 227 characters pass unchanged, as do those already
  // prefixed.
  const std::wstring& native = path.native();
  // Leave room for the longest name a temporary file adds beside it.
  if (native.size() < MAX_PATH - 32 || native.starts_with(LR"(\\?\)")) return native;
  std::error_code error;
  // The prefix turns off the system's own handling of relative parts, "." and "..", and forward
  // slashes, so all of them must be resolved first.
  std::wstring absolute = std::filesystem::absolute(path, error).lexically_normal().native();
  if (error) return native;
  for (wchar_t& c : absolute) {
    if (c == L'/') c = L'\\';
  }
  // \\server\share\a becomes \\?\UNC\server\share\a, and C:\a becomes \\?\C:\a.
  if (absolute.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + absolute.substr(2);
  return LR"(\\?\)" + absolute;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminating null is
  // counted.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
  return result;
}

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
  return result;
}

}  // namespace quib::platform
