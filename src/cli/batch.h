#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quibconv {

struct BatchOptions {
  bool keep_going = false;  // go on after a failure, and end with the summary line
  bool quiet = false;       // no summary line
  bool progress = false;    // "[i/N] FILE" on stderr, on one line in place; with keep_going the
                            // failures again after the summary
  const char* done = "converted";  // the summary's word for a file that succeeded
};

using FileAction = std::function<void(const std::filesystem::path&)>;
// Told of each failure after it is printed, with the message as shown.
using FailureObserver = std::function<void(const std::filesystem::path&, const std::string&)>;

// Runs action on each file in order. A failure is printed as "quibconv: FILE: MESSAGE", MESSAGE
// being the text the window would show, and stops the batch unless keep_going. Returns the exit
// status: 0 when every file succeeded, else 1.
int RunBatch(const std::vector<std::filesystem::path>& files, const FileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure = {});

}  // namespace quibconv
