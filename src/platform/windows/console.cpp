#include "platform/console.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

// Collects UTF-8 and writes it to a console as UTF-16, whole characters at a time.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_ += static_cast<char>(c);
    if (c == '\n' || pending_.size() >= 4096) WritePending();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    WritePending();
    return count;
  }
  int sync() override {
    WritePending();
    return 0;
  }

 private:
  // Writes all but a character cut at the end, which waits for its other bytes.
  void WritePending() {
    std::size_t complete = pending_.size();
    for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
      const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back) complete = pending_.size() - back;
      break;
    }
    if (complete == 0) return;
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, complete));
    DWORD written = 0;
    ::WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.erase(0, complete);
  }

  HANDLE console_;
  std::string pending_;
};

// cmd and PowerShell hand "*.quib" to the program as it stands: the names that a word with * or ?
// in its last part matches, in their folder, sorted; the word itself when it matches nothing (no
// Windows name can hold either character, so it then names no file either).
std::vector<std::wstring> ExpandedWildcards(const std::wstring& word) {
  const std::size_t name_start = word.find_last_of(L"\\/:") + 1;  // 0 when there is no folder
  if (word.find_first_of(L"*?", name_start) == std::wstring::npos) return {word};
  std::vector<std::wstring> matches;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(SystemPath(word).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {word};
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    matches.push_back(word.substr(0, name_start) + found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  if (matches.empty()) return {word};
  std::sort(matches.begin(), matches.end());
  return matches;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    for (const std::wstring& word : ExpandedWildcards(words[i])) {
      arguments.push_back(Utf8FromWide(word));
    }
  }
  ::LocalFree(words);
  return arguments;
}

void UseUtf8ConsoleStreams() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(output)) {
    static ConsoleBuffer output_buffer(output);
    std::cout.flush();
    std::cout.rdbuf(&output_buffer);
  }
  if (IsConsole(error)) {
    static ConsoleBuffer error_buffer(error);
    std::cerr.rdbuf(&error_buffer);
  }
}

bool StandardErrorIsTerminal() { return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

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
