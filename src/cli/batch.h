#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quibconv {

struct BatchOptions {
  bool keep_going = false;     // go on after a failure, and end with the summary line
  bool quiet = false;          // no summary line
  bool verbose = false;        // each file written, on stdout
  bool count_skipped = false;  // the summary says how many files were skipped
  bool progress = false;       // "[i/N] FILE" on stderr, on one line in place; with keep_going the
                               // failures again after the summary
  // A file's own progress as a percentage on stderr, on the same line, once its conversion has
  // run for file_progress_after: for someone watching a terminal.
  bool file_progress = false;
  std::chrono::milliseconds file_progress_after{1000};
  const char* done = "converted";  // the summary's word for a file that succeeded
};

// What became of one file that did not fail.
struct FileOutcome {
  bool skipped = false;  // left alone, as its outputs exist
  std::vector<std::filesystem::path> written;
};
using FileAction = std::function<FileOutcome(const std::filesystem::path&)>;
// Told by a conversion how far it has come: done of total steps.
using FileProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
using ProgressingFileAction =
    std::function<FileOutcome(const std::filesystem::path&, const FileProgress&)>;
// Told of each failure after it is printed, with the message as shown.
using FailureObserver = std::function<void(const std::filesystem::path&, const std::string&)>;

// Runs action on each file in order. A failure is printed as "quibconv: FILE: MESSAGE", MESSAGE
// being the text the window would show, and stops the batch unless keep_going. Returns the exit
// status: 0 when every file succeeded, else 1.
int RunBatch(const std::vector<std::filesystem::path>& files, const FileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure = {});
// The same, for an action that reports its progress.
int RunBatch(const std::vector<std::filesystem::path>& files, const ProgressingFileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure = {});

}  // namespace quibconv
