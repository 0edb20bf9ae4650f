#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "errors/errors.h"
#include "support/temp_folder.h"

namespace quib::test {

ChildResult RunInChild(const std::function<void()>& body, long max_file_size) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (max_file_size >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(max_file_size), static_cast<rlim_t>(max_file_size)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string message;
    try {
      body();
    } catch (const quib::Exception& error) {
      message = error.Message();
    }
    if (::write(channel[1], message.data(), message.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string message;
  char chunk[256];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
    message.append(chunk, got);
  ::close(channel[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("child failed");
  return {message, usage.ru_maxrss};
}

namespace {

int OpenTerminal() {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  return terminal;
}

// What the program wrote to the terminal, until it closed its end, without the carriage
// returns the terminal adds.
std::string ReadTerminal(int terminal) {
  std::string text;
  char chunk[256];
  for (ssize_t got; (got = ::read(terminal, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  ::close(terminal);
  // The terminal adds one before each line feed; the program's own stay.
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') kept += text[i];
  }
  return kept;
}

// A checkout may sit in a folder that only its owner can enter (a home folder, mktemp -d), where
// the user nobody cannot reach the program; nobody runs a copy kept in a folder anyone may enter.
const std::string& ReachableByEveryone(const std::string& program) {
  static TempFolder folder;
  static std::map<std::string, std::string> copies;
  auto [entry, added] = copies.try_emplace(program);
  if (added) {
    const auto copy = folder / std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(copy.c_str(), 0755);
    entry->second = copy.string();
  }
  return entry->second;
}

// In the child, before exec: a mount namespace of its own in which its descriptor links are an
// empty folder.
bool HideDescriptorLinks() {
  const std::string links = "/proc/" + std::to_string(::getpid()) + "/fd";
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", links.c_str(), "tmpfs", 0, nullptr) == 0;
}

// In the child, before exec: a pipe's reading end, its bytes written by a process of its own, so
// that the program may read them at its pace or stop early (the writer then dies of SIGPIPE).
int FedInput(const std::string& bytes) {
  int feed[2];
  if (::pipe(feed) != 0) return -1;
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(feed[0]);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(feed[1], bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) ::_exit(1);
      done += static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(feed[1]);
  return writer < 0 ? -1 : feed[0];
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, ProgramOptions options)
    : capture_(std::make_unique<TempFolder>()) {
  const std::string out_path = (*capture_ / "out").string();
  const std::string err_path = (*capture_ / "err").string();

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Root passes every permission check, so it drops to nobody; any other user is already one.
  const bool drop_to_nobody = options.as_ordinary_user && ::geteuid() == 0;
  const std::string program = drop_to_nobody ? ReachableByEveryone(arguments[0]) : arguments[0];

  terminal_ = options.stderr_on_terminal ? OpenTerminal() : -1;
  pid_ = ::fork();
  if (pid_ == 0) {
    const int in =
        options.standard_input ? FedInput(*options.standard_input) : ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT, 0600);
    const int err = terminal_ >= 0 ? ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY)
                                   : ::open(err_path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    if (terminal_ >= 0) ::close(terminal_);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.max_file_size >= 0) {
      // Ignored stays ignored across exec.
      ::signal(SIGXFSZ, options.file_size_signal_default ? SIG_DFL : SIG_IGN);
      const auto size = static_cast<rlim_t>(options.max_file_size);
      const rlimit limit{size, size};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.without_descriptor_links && !HideDescriptorLinks()) ::_exit(kNoNamespace);
    if (drop_to_nobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(126);
    }
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
      ::_exit(125);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid_ < 0) throw std::runtime_error("cannot start " + arguments[0]);
}

RunningProgram::~RunningProgram() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

ProgramResult RunningProgram::Wait() {
  ProgramResult result;
  // Read while the program runs, so that it never waits on a full terminal.
  if (terminal_ >= 0) result.err = ReadTerminal(terminal_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadFile(*capture_ / "out");
  if (terminal_ < 0) result.err = ReadFile(*capture_ / "err");
  return result;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, ProgramOptions options) {
  return RunningProgram(arguments, options).Wait();
}

}  // namespace quib::test
