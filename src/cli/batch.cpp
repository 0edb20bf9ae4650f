/*
 * Runs an action over a list of files, one after another, and turns what each run returns or
 * throws into console output, counts and one exit status. The overload for plain actions wraps its
 * action and hands it to the other, which holds the loop. There Attempt gives back either an
 * outcome or a failure text, and three counters record which it was. The counters also number the
 * progress line, so a file must be counted once, and only after its run.
 */
#include "cli/batch.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <variant>

#include "cli/command_line.h"
#include "cli/console_text.h"
#include "cli/progress_line.h"
#include "errors/errors.h"

namespace quibconv {

namespace {

// What the file came to, or what to say of whatever its conversion threw.
std::variant<FileOutcome, FailureText> Attempt(const ProgressingFileAction& action,
                                               const std::filesystem::path& file,
                                               const FileProgress& progress) {
  try {
    return action(file, progress);
  } catch (const quib::Exception& error) {
    // Only quib::Exception becomes the file's failure; an exception of another type passes out
    // through RunBatch, and no summary is printed.
    return DescribeFailure(file, error);
  }
}

}  // namespace

int RunBatch(const std::vector<std::filesystem::path>& files, const FileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure) {
  // The lambda's two parameters select the overload for ProgressingFileAction, so this one does
  // not call itself. Holding action by reference is enough, as the call ends before action does.
  return RunBatch(
      files,
      [&action](const std::filesystem::path& file, const FileProgress&) { return action(file); },
      options, on_failure);
}

int RunBatch(const std::vector<std::filesystem::path>& files, const ProgressingFileAction& action,
             const BatchOptions& options, const FailureObserver& on_failure) {
  std::size_t failed = 0;
  std::size_t done = 0;
  std::size_t skipped = 0;
  ProgressLine progress(std::cerr);
  std::vector<std::string> failures;  // as printed, to repeat below the summary
  for (const std::filesystem::path& file : files) {
    const std::size_t number = done + skipped + failed + 1;
    if (options.progress) progress.Show(number, files.size(), file);
    // A file that takes long shows how far it has come, each percent once.
    const auto started = std::chrono::steady_clock::now();
    std::optional<unsigned> shown_percent;
    const FileProgress report = [&](std::uint64_t part, std::uint64_t whole) {
      if (!options.file_progress || whole == 0) return;
      // Capping part at whole keeps the figure at 100 or below; 3 of 8 steps give 300 / 8 = 37,
      // rounded down.
      const auto percent = static_cast<unsigned>(std::min(part, whole) * 100 / whole);
      if (percent == shown_percent ||
          std::chrono::steady_clock::now() - started < options.file_progress_after) {
        return;
      }
      shown_percent = percent;
      progress.Show(number, files.size(), file, percent);
    };
    const auto result = Attempt(action, file, report);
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
    const std::string line = failure->Line();
    std::cerr << line;
    if (options.progress && options.keep_going) failures.push_back(line);
    if (on_failure) on_failure(file, failure->message);
    // The files after this one stay out of all three counts, so the summary's numbers can add up
    // to less than the list.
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
