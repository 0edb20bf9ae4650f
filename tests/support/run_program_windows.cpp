// RunProgram on Windows: CreateProcessW with the standard streams in files, read once the program
// has ended. The options that only a POSIX system has are refused.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/path_text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quib::test {

namespace {

// One argument as CommandLineToArgvW will split it back: quoted, with the backslashes before a
// quote doubled and the quote escaped.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// A program named without a folder is the one beside the test executable.
std::filesystem::path ProgramPath(const std::string& program) {
  const std::filesystem::path path = platform::PathFromText(program);
  if (path.has_parent_path()) return path;
  wchar_t module[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  return std::filesystem::path(std::wstring(module, length)).parent_path() / path;
}

HANDLE Inheritable(const std::filesystem::path& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a standard stream");
  return handle;
}

// The text a program wrote, with Windows' line breaks as "\n".
std::string TextOf(const std::filesystem::path& path) {
  std::string text = ReadFile(path);
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments, ProgramOptions options) {
  if (options.max_file_size >= 0 || options.as_nobody || options.stderr_on_terminal ||
      options.file_size_signal_default || options.without_descriptor_links) {
    throw std::logic_error("that option needs a POSIX system");
  }
  const TempFolder capture;
  const HANDLE input = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output = Inheritable(capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error = Inheritable(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);

  const std::filesystem::path program = ProgramPath(arguments.at(0));
  std::wstring command_line = Quoted(program.native());
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    command_line += L" " + Quoted(platform::PathFromText(arguments[i]).native());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  const std::wstring folder = platform::PathFromText(options.working_directory).native();
  const bool started =
      ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process) != 0;
  ::CloseHandle(input);
  ::CloseHandle(output);
  ::CloseHandle(error);
  if (!started) throw std::runtime_error("cannot start " + arguments[0]);

  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return {.status = static_cast<int>(status),
          .out = TextOf(capture / "out"),
          .err = TextOf(capture / "err")};
}

}  // namespace quib::test
