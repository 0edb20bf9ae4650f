#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "errors/errors.h"

namespace quibconv {

// Text as it may reach a terminal or a log: each control character (C0, DEL, C1) and each byte
// that is not part of valid UTF-8 written as a C escape, as `ls -b` writes names ("\n", "\t",
// "\033"), so that a file name can neither forge a line nor send the terminal a command. A
// backslash is written "\\", so no escape can be mistaken for a name's own characters, except on
// Windows, where it separates a path's folders and no name holds one.
std::string EscapedText(std::string_view text);

// A path for the console, escaped as above.
std::string DisplayName(const std::filesystem::path& path);

// A message for the console: its line breaks, CR LF as the descriptor's parse message holds them,
// become "\n", which the stream writes as the platform's own; the rest is escaped as above, so a
// lone LF or CR, which only a file name in the message can hold, stays on its line.
std::string ConsoleMessage(std::string_view message);

// What quibconv says of a file that failed, as "quibconv: SUBJECT: MESSAGE".
struct FailureText {
  // The file at fault, escaped for the console: the one the batch was given, or the descriptor
  // beside it, then where in it: "fonts/a.xml:12: chars/char[3] x".
  std::string subject;
  // The text the window's box shows, with the system's reason and the file for a stream error:
  // "Stream write error (a.dds: No space left on device)". Not escaped.
  std::string message;

  // "quibconv: SUBJECT: MESSAGE" and a line break, as printed.
  std::string Line() const;
};

FailureText DescribeFailure(const std::filesystem::path& file, const quib::Exception& error);

// status once standard output is flushed; when what was printed never arrived (a full disk, a
// closed pipe), says so on stderr and returns kExitFailed: a report lost must not pass for a
// success.
int ExitStatusOnceFlushed(int status);

}  // namespace quibconv
