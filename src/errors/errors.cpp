/*
 * Builds the texts and exceptions for failed file operations, and ends the process when an
 * internal rule is broken.
 */
#include "errors/errors.h"

#include <cstdio>
#include <cstdlib>

namespace quib {

std::string CannotOpenMessage(const std::string& path, const std::error_code& reason) {
  return "Cannot open file \"" + path + "\". " + reason.message();
}

std::string CannotCreateMessage(const std::string& path, const std::error_code& reason) {
  return "Cannot create file \"" + path + "\". " + reason.message();
}

EReadError StreamReadError(const std::filesystem::path& file, const std::error_code& reason) {
  EReadError error(kStreamReadError);
  error.SetStream({file, reason});
  return error;
}

EWriteError StreamWriteError(const std::filesystem::path& file, const std::error_code& reason) {
  EWriteError error(kStreamWriteError);
  error.SetStream({file, reason});
  return error;
}

// std::abort unwinds nothing, so no destructor or catch block runs after the message.
void FailedAssertion(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "quib: internal error: %s is false at %s:%d\n", condition, file, line);
  std::abort();
}

std::string DisplayText(const std::string& message) {
  // Where char is signed, a UTF-8 byte such as 0xC3 would be negative without the cast. A final
  // "e" (101) comes after "." (46) and gains one; ")" (41) does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace quib
