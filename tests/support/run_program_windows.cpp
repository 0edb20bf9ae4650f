// RunProgram on Windows: CreateProcessW with the standard streams in files (or standard input
// from a pipe, standard error on a console), read once the program has ended. The options that
// only a POSIX system has are refused.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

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
  return path.has_parent_path() ? path : ProgramBesideTests(program);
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

// A console of the test's own, wide enough that no line of a message wraps, whose screen a
// program's standard error is shown on.
class Console {
 public:
  explicit Console(unsigned code_page) {
    ::FreeConsole();
    if (!::AllocConsole()) throw std::runtime_error("cannot make a console");
    if (code_page != 0) ::SetConsoleOutputCP(code_page);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    screen_ =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    // Wine makes a console only where it has a display (scripts/lib.sh starts one).
    if (screen_ == INVALID_HANDLE_VALUE || !::SetConsoleScreenBufferSize(screen_, {500, 100})) {
      throw std::runtime_error("no console could be made: is there a display?");
    }
  }
  ~Console() {
    ::CloseHandle(screen_);
    ::FreeConsole();
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  HANDLE Screen() const { return screen_; }

  // The lines the screen shows, down to the cursor's, without their trailing blanks.
  std::string Text() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()), {0, row},
                                    &read);
      line.resize(read);
      line.erase(line.find_last_not_of(L' ') + 1);
      text += platform::PathText(std::filesystem::path(line));
      if (row < info.dwCursorPosition.Y) text += "\n";
    }
    return text;
  }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// A pipe whose reading end a program inherits as its standard input, and a thread of the test's
// that writes the bytes into it and closes it (or stops when the program closes its end).
class FedInput {
 public:
  explicit FedInput(const std::string& bytes) : bytes_(bytes) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&read_end_, &write_end_, &inherit, 0) ||
        !::SetHandleInformation(write_end_, HANDLE_FLAG_INHERIT, 0)) {
      throw std::runtime_error("cannot make a pipe");
    }
  }
  ~FedInput() {
    if (writer_.joinable()) {
      writer_.join();
    } else {
      ::CloseHandle(write_end_);
    }
    if (read_end_ != nullptr) ::CloseHandle(read_end_);
  }
  FedInput(const FedInput&) = delete;
  FedInput& operator=(const FedInput&) = delete;

  HANDLE ReadEnd() const { return read_end_; }

  // Once the program holds the reading end: the test's copy is closed, so that a program that
  // stops reading ends the writes.
  void Start() {
    ::CloseHandle(read_end_);
    read_end_ = nullptr;
    writer_ = std::thread([this] {
      for (std::size_t done = 0; done < bytes_.size();) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes_.size() - done, 1 << 16));
        if (!::WriteFile(write_end_, bytes_.data() + done, chunk, &wrote, nullptr)) break;
        done += wrote;
      }
      ::CloseHandle(write_end_);
    });
  }

 private:
  std::string bytes_;
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
  std::thread writer_;
};

}  // namespace

std::filesystem::path ProgramBesideTests(const std::string& name) {
  wchar_t module[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  return std::filesystem::path(std::wstring(module, length)).parent_path() /
         platform::PathFromText(name);
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, ProgramOptions options) {
  if (options.max_file_size >= 0 || options.as_ordinary_user || options.file_size_signal_default ||
      options.without_descriptor_links) {
    throw std::logic_error("that option needs a POSIX system");
  }
  const TempFolder capture;
  std::optional<Console> console;
  if (options.stderr_on_terminal) console.emplace(options.console_code_page);
  std::optional<FedInput> fed;
  if (options.standard_input) fed.emplace(*options.standard_input);
  const HANDLE input = fed ? fed->ReadEnd() : Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output = Inheritable(capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error =
      console ? console->Screen() : Inheritable(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);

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
  if (fed) {
    fed->Start();
  } else {
    ::CloseHandle(input);
  }
  ::CloseHandle(output);
  if (!console) ::CloseHandle(error);
  if (!started) throw std::runtime_error("cannot start " + arguments[0]);

  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return {.status = static_cast<int>(status),
          .out = TextOf(capture / "out"),
          .err = console ? console->Text() : TextOf(capture / "err")};
}

}  // namespace quib::test
