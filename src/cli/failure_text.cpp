/*
 * Builds the subject and message for a failed file, preferring the file, line and place the error
 * carries over the file the caller was handling.
 */
#include "cli/failure_text.h"

#include "cli/console_text.h"
#include "platform/path_text.h"

namespace quibconv {

FailureText DescribeFailure(const std::filesystem::path& file, const quib::Exception& error) {
  FailureText text;
  const auto& location = error.Location();
  text.subject = DisplayName(location && !location->file.empty() ? location->file : file);
  if (location && location->line > 0) text.subject += ":" + std::to_string(location->line);
  if (location && !location->place.empty()) text.subject += ": " + location->place;

  std::string message = error.Message();
  // Only an error that carries a stream failure gets the file and the system's reason appended.
  if (const auto& stream = error.Stream()) {
    message +=
        " (" + quib::platform::PathText(stream->file) + ": " + stream->reason.message() + ")";
  }
  text.message = quib::DisplayText(message);
  return text;
}

}  // namespace quibconv
