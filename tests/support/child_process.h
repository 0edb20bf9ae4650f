#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quib::test {

#ifndef _WIN32
// A forked child and a program watched as it runs are POSIX's; Windows has RunProgram alone.
struct ChildResult {
  std::string message;        // of the quib::Exception the body raised, "" when none
  long peak_resident_kb = 0;  // the child's largest resident set, what it inherited included
};

// Runs body in a forked child, so that what it does to the process (a file-size limit, memory it
// holds) ends with it. With max_file_size other than -1, the child's files may grow to at most
// that many bytes (SIGXFSZ is ignored, so writes past it fail with EFBIG as on a full disk).
ChildResult RunInChild(const std::function<void()>& body, long max_file_size = -1);

// The message of RunInChild(body, max_file_size).
inline std::string RunWithFileSizeLimit(long max_file_size, const std::function<void()>& body) {
  return RunInChild(body, max_file_size).message;
}

#endif

struct ProgramResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

struct ProgramOptions {
  long max_file_size = -1;  // as in RunWithFileSizeLimit; -1 for no limit
  // As an ordinary user, who meets every permission: root drops to "nobody", others stay.
  bool as_ordinary_user = false;
  std::string working_directory;  // "" for the tests' own
  // Bytes fed to the program's standard input through a pipe; none for an empty input.
  std::optional<std::string> standard_input;
  // stderr is a terminal. On Linux a pseudo-terminal, and err holds the bytes written to it; on
  // Windows a console of the test's own, and err holds the text its screen shows at the end.
  bool stderr_on_terminal = false;
  unsigned console_code_page = 0;  // on Windows, that console's code page; 0 for the system's
  bool file_size_signal_default = false;  // with max_file_size: SIGXFSZ left for the program
  // /proc/PID/fd hidden from the program, as on a system without /proc. Needs the right to make
  // a mount namespace; without it the program does not start and the status is kNoNamespace.
  bool without_descriptor_links = false;
};

constexpr int kNoNamespace = 124;

#ifndef _WIN32
class TempFolder;

// A program started in the background, so that a test can watch it and signal it as it runs.
// SIGINT, SIGTERM and SIGHUP reach it with their default actions, as from a terminal.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments, ProgramOptions options = {});
  ~RunningProgram();  // kills a program still running
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits for the end of the program; call once.
  ProgramResult Wait();

 private:
  std::unique_ptr<TempFolder> capture_;
  int terminal_ = -1;
  pid_t pid_ = -1;
};

#endif

// Runs a program with the given arguments and collects its exit status and output (on Windows
// with its line breaks as "\n"; a program named without a folder is the one beside the tests).
ProgramResult RunProgram(const std::vector<std::string>& arguments, ProgramOptions options = {});

#ifdef _WIN32
// The program of this name in the folder of the test executable, where the build puts them all.
std::filesystem::path ProgramBesideTests(const std::string& name);
#endif

// The user id the tests can drop to, to see permissions as an ordinary user does.
constexpr unsigned kNobody = 65534;

}  // namespace quib::test
