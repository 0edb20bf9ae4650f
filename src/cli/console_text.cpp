/*
 * Turns paths, messages and exceptions into console text, and settles the exit status once
 * standard output is flushed. EscapedText does the escaping one UTF-8 sequence at a time;
 * DisplayName hands it a path, and ConsoleMessage hands it the pieces between CR LF pairs.
 * DescribeFailure leaves its message unescaped, and Line escapes it when it builds the printed
 * form.
 */
#include "cli/console_text.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/command_line.h"
#include "files/output_file.h"
#include "formats/text/utf8.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// On Windows a backslash separates a path's folders and no name can hold one, so a path reads
// as the system writes it; elsewhere it is part of a name, and escaping it keeps a name holding
// the two characters "\\n" apart from one holding a line break.
constexpr bool kBackslashIsEscaped = std::filesystem::path::preferred_separator != '\\';

// Needs a non-empty sequence already found valid, as the second byte is read without a check of
// its own: C2 85 is a control, C3 85 is a letter.
bool IsControl(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
  // U+0080 to U+009F: C2 80 to C2 9F.
  return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\\':
      out += "\\\\";
      return;
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      char octal[8];
      // Three digits even for small values, so a digit that follows in the text cannot join the
      // escape: ESC then 1 becomes \0331.
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
      out += octal;
    }
  }
}

}  // namespace

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = quib::Utf8SequenceLength(text);
    // A byte that starts no valid sequence is taken alone, so reading resumes at the very next
    // byte: FF then "a" gives \377a.
    const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
    if (length == 0 || IsControl(sequence) || (kBackslashIsEscaped && sequence == "\\")) {
      for (const char byte : sequence) AppendEscape(out, static_cast<unsigned char>(byte));
    } else {
      out += sequence;
    }
    text.remove_prefix(sequence.size());
  }
  return out;
}

std::string DisplayName(const std::filesystem::path& path) {
  return EscapedText(quib::platform::PathText(path));
}

std::string ConsoleMessage(std::string_view message) {
  std::string out;
  while (true) {
    const std::size_t at = message.find("\r\n");
    // When no CR LF is left, at is npos and substr takes the whole rest, so the last piece is
    // escaped before the return.
    out += EscapedText(message.substr(0, at));
    if (at == std::string_view::npos) return out;
    out += '\n';
    message.remove_prefix(at + 2);
  }
}

std::string FailureText::Line() const {
  return "quibconv: " + subject + ": " + ConsoleMessage(message) + "\n";
}

FailureText DescribeFailure(const std::filesystem::path& file, const quib::Exception& error) {
  FailureText text;
  const auto& location = error.Location();
  text.subject = DisplayName(location && !location->file.empty() ? location->file : file);
  if (location && location->line > 0) text.subject += ":" + std::to_string(location->line);
  if (location && !location->place.empty()) text.subject += ": " + location->place;

  text.message = quib::DisplayText(quib::MessageWithReason(error));
  return text;
}

int ExitStatusOnceFlushed(int status) {
  // An earlier failed write leaves its error set on the stream, so this catches that too, not just
  // a failure of the flush itself.
  if (std::cout.flush()) return status;
  std::cerr << "quibconv: standard output: " << quib::DisplayText(quib::kStreamWriteError) << '\n';
  return kExitFailed;
}

}  // namespace quibconv
