// Conversions that end before their time: killed, interrupted, or stopped by a file-size limit.
// Whenever the end comes, the folder holds the files it held before, each either as it was or,
// for a conversion that got as far as putting its outputs in place, the complete new pair; never
// a temporary file.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "support/child_process.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ReadFile;
using test::RunningProgram;
using test::TempFolder;
using test::WriteFile;

constexpr const char* kOld = "the file as it was";

// Large enough that a conversion is usually caught while it writes.
test::TestFont LargeFont() {
  test::TestFont font = test::ExampleFont();
  font.payload.resize(64 << 20);
  for (std::size_t i = 0; i < font.payload.size(); i += 4096) font.payload[i] = char(i / 4096);
  return font;
}

const test::TestFont& Font() {
  static const test::TestFont font = LargeFont();
  return font;
}

// One font in a folder: for unpack its container and older outputs, for pack its texture and
// descriptor and an older container.
class Conversion {
 public:
  explicit Conversion(std::string command) : command_(std::move(command)) {
    if (command_ == "unpack") {
      WriteFile(folder_ / "font.quib", test::BuildContainer(Font()));
      WriteFile(folder_ / "font.xml", kOld);
      WriteFile(folder_ / "font.dds", kOld);
    } else {
      WriteFile(folder_ / "font.dds", test::BuildTexture(Font()));
      WriteFile(folder_ / "font.xml", test::BuildDescriptor(Font()));
      WriteFile(folder_ / "font.quib", kOld);
    }
  }

  const TempFolder& Folder() const { return folder_; }
  std::vector<std::string> Arguments() const {
    return {QUIBCONV_PATH, command_,
            (folder_ / (command_ == "unpack" ? "font.quib" : "font.dds")).string()};
  }

  // The invariant: no file added or removed, and the outputs all old or all new.
  void ExpectOldOrNewOutputs() const {
    EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
    if (command_ == "unpack") {
      const std::string xml = ReadFile(folder_ / "font.xml");
      const std::string dds = ReadFile(folder_ / "font.dds");
      if (xml == kOld) {
        EXPECT_EQ(dds, kOld) << "a new descriptor beside the old texture";
      } else {
        EXPECT_EQ(xml, test::BuildDescriptor(Font()));
        EXPECT_TRUE(dds.size() == 128 + Font().payload.size() && dds.substr(128) == Font().payload)
            << "the new descriptor beside another texture";
      }
    } else {
      const std::string quib = ReadFile(folder_ / "font.quib");
      EXPECT_TRUE(quib == kOld || quib == test::BuildContainer(Font())) << "a damaged container";
    }
  }

 private:
  std::string command_;
  TempFolder folder_;
};

bool HasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Whether one of the program's open files is in the folder under a name that is not one of the
// font's: an output being written.
bool WritesAnOutput(pid_t pid, const TempFolder& folder) {
  const std::string links = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = ::opendir(links.c_str());
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    char target[4096];
    const ssize_t length = ::readlinkat(::dirfd(listing), entry->d_name, target, sizeof target - 1);
    if (length <= 0) continue;
    const std::filesystem::path file(std::string(target, static_cast<std::size_t>(length)));
    const std::string name = file.filename().string();
    if (file.parent_path() == folder.Path() && name.rfind("font.", 0) != 0) found = true;
  }
  ::closedir(listing);
  return found;
}

// Whether the folder holds a hidden file (a named temporary) for the texture, or the container.
bool HasHiddenTemporary(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".font.dds.", 0) == 0 || name.rfind(".font.quib.", 0) == 0) return true;
  }
  return false;
}

// Waits (without a time limit) until ready says so or the program ends; true for the first.
template <class Ready>
bool WaitUntil(pid_t pid, Ready ready) {
  while (!HasEnded(pid)) {
    if (ready()) return true;
    ::sched_yield();
  }
  return false;
}

// A run proves something only when the signal ends it where ready says; one that finished
// first must have converted whole, and is run again, up to this many times.
constexpr int kRuns = 20;

// Runs the conversion and sends it the signal once ready says so, until the signal ends it there;
// each run leaves the folder with the old outputs or the new ones and nothing else. False when
// no run was caught.
template <class Ready>
bool InterruptedWhile(const char* command, int signal, test::ProgramOptions options, Ready ready) {
  for (int run = 0; run < kRuns; ++run) {
    Conversion conversion(command);
    RunningProgram program(conversion.Arguments(), options);
    const bool caught = WaitUntil(program.Pid(), [&] { return ready(program.Pid(), conversion); });
    if (caught) ::kill(program.Pid(), signal);
    const auto result = program.Wait();
    if (result.status == test::kNoNamespace) throw std::runtime_error("no mount namespace");
    conversion.ExpectOldOrNewOutputs();
    if (caught && result.signal == signal) return true;
    EXPECT_EQ(result.status, 0) << "ended neither by the signal nor whole: " << result.err;
  }
  return false;
}

// SIGKILL cannot be handled: only outputs that have no name while they are written leave
// nothing behind. The kill lands while an output is open, wherever the conversion is then.
TEST(Interruptions, AKilledConversionLeavesNoTemporaryFile) {
  for (const char* command : {"unpack", "pack"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(InterruptedWhile(command, SIGKILL, {}, [](pid_t pid, const Conversion& c) {
      return WritesAnOutput(pid, c.Folder());
    })) << "never killed while it wrote";
  }
}

// Where outputs cannot be written unnamed (here, a system without /proc, so an unnamed file
// could not be given its name), the named temporaries are removed on SIGINT, SIGTERM and
// SIGHUP, and the program then dies of the signal, as a shell expects.
TEST(Interruptions, AnInterruptedConversionRemovesItsNamedTemporaries) {
  test::ProgramOptions options;
  options.without_descriptor_links = true;
  if (test::RunProgram({"/bin/true"}, options).status == test::kNoNamespace) {
    GTEST_SKIP() << "cannot make a mount namespace, to hide /proc/PID/fd from the program";
  }
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* command : {"unpack", "pack"}) {
      SCOPED_TRACE(std::string(command) + " " + ::strsignal(signal));
      EXPECT_TRUE(InterruptedWhile(command, signal, options, [](pid_t, const Conversion& c) {
        return HasHiddenTemporary(c.Folder());
      })) << "never ended by the signal while a temporary file was there";
    }
  }
}

// A file-size limit (ulimit -f) sends SIGXFSZ, which would end the program where it stands.
TEST(Interruptions, AFileSizeLimitIsAWriteError) {
  for (const char* command : {"unpack", "pack"}) {
    SCOPED_TRACE(command);
    Conversion conversion(command);
    test::ProgramOptions options{.max_file_size = 1 << 20};
    options.file_size_signal_default = true;
    const auto result = test::RunProgram(conversion.Arguments(), options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    const std::filesystem::path output =
        conversion.Folder() / (std::string(command) == "unpack" ? "font.dds" : "font.quib");
    EXPECT_EQ(result.err, "quibconv: " + conversion.Arguments()[2] + ": Stream write error (" +
                              output.string() + ": File too large)\n");
    conversion.ExpectOldOrNewOutputs();
    EXPECT_EQ(ReadFile(output), kOld);
  }
}

}  // namespace
}  // namespace quib
