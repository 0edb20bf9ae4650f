#pragma once

#include <filesystem>
#include <string>

#include "errors/errors.h"

namespace quibconv {

// What quibconv says of a file that failed, as "quibconv: SUBJECT: MESSAGE".
struct FailureText {
  // The file at fault, escaped for the console: the one the batch was given, or the descriptor
  // beside it, then where in it: "fonts/a.xml:12: chars/char[3] x".
  std::string subject;
  // The text the window's box shows, with the system's reason and the file for a stream error:
  // "Stream write error (a.dds: No space left on device)". Not escaped.
  std::string message;
};

FailureText DescribeFailure(const std::filesystem::path& file, const quib::Exception& error);

}  // namespace quibconv
