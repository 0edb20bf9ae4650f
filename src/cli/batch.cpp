#include "cli/batch.h"

#include <iostream>
#include <optional>

#include "cli/command_line.h"
#include "errors/errors.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// The message the window would show for whatever a conversion threw; none when it succeeded.
std::optional<std::string> Attempt(const FileAction& action, const std::filesystem::path& file) {
  try {
    action(file);
  } catch (const quib::Exception& error) {
    return quib::DisplayText(error.Message());
  }
  return std::nullopt;
}

}  // namespace

int RunBatch(const std::vector<std::filesystem::path>& files, const FileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure) {
  std::size_t failed = 0;
  std::size_t done = 0;
  for (const std::filesystem::path& file : files) {
    if (options.progress) {
      std::cerr << '[' << done + failed + 1 << '/' << files.size() << "] "
                << quib::platform::PathText(file) << '\n';
    }
    const std::optional<std::string> message = Attempt(action, file);
    if (!message) {
      ++done;
      continue;
    }
    ++failed;
    std::cerr << "quibconv: " << quib::platform::PathText(file) << ": " << *message << '\n';
    if (on_failure) on_failure(file, *message);
    if (!options.keep_going) break;
  }
  if (options.keep_going && !options.quiet) {
    std::cerr << done << ' ' << options.done << ", " << failed << " failed\n";
  }
  return failed == 0 ? kExitSuccess : kExitFailed;
}

}  // namespace quibconv
