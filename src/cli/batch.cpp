#include "cli/batch.h"

#include <iostream>
#include <variant>

#include "cli/command_line.h"
#include "cli/console_text.h"
#include "cli/failure_text.h"
#include "cli/progress_line.h"
#include "errors/errors.h"

namespace quibconv {

namespace {

// What the file came to, or what to say of whatever its conversion threw.
std::variant<FileOutcome, FailureText> Attempt(const FileAction& action,
                                               const std::filesystem::path& file) {
  try {
    return action(file);
  } catch (const quib::Exception& error) {
    return DescribeFailure(file, error);
  }
}

}  // namespace

int RunBatch(const std::vector<std::filesystem::path>& files, const FileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure) {
  std::size_t failed = 0;
  std::size_t done = 0;
  std::size_t skipped = 0;
  ProgressLine progress(std::cerr);
  std::vector<std::string> failures;  // as printed, to repeat below the summary
  for (const std::filesystem::path& file : files) {
    if (options.progress) progress.Show(done + skipped + failed + 1, files.size(), file);
    const auto result = Attempt(action, file);
    if (const auto* outcome = std::get_if<FileOutcome>(&result)) {
      ++(outcome->skipped ? skipped : done);
      if (options.verbose && !outcome->written.empty()) {
        progress.Clear();
        for (const auto& written : outcome->written) std::cout << DisplayName(written) << '\n';
        std::cout.flush();
      }
      continue;
    }
    const FailureText* failure = std::get_if<FailureText>(&result);
    ++failed;
    progress.Clear();
    const std::string line =
        "quibconv: " + failure->subject + ": " + ConsoleMessage(failure->message) + "\n";
    std::cerr << line;
    if (options.progress && options.keep_going) failures.push_back(line);
    if (on_failure) on_failure(file, failure->message);
    if (!options.keep_going) break;
  }
  progress.Clear();
  if ((options.keep_going || options.count_skipped) && !options.quiet) {
    std::cerr << done << ' ' << options.done << ", ";
    if (options.count_skipped) std::cerr << skipped << " skipped (outputs exist), ";
    std::cerr << failed << " failed\n";
  }
  // Someone watching a long batch scroll by sees every failure again, together.
  for (const std::string& line : failures) std::cerr << line;
  return failed == 0 ? kExitSuccess : kExitFailed;
}

}  // namespace quibconv
