/*
 * Writes indented JSON to a stream piece by piece, with helpers for quoting strings, testing UTF-8
 * and encoding bytes as Base64. JsonWriter keeps a stack with one flag for each open bracket, true
 * while nothing has been written inside; its depth sets the indentation and its top decides on
 * commas. Each Open therefore needs its Close, innermost first.
 */
#include "cli/json_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "formats/text/utf8.h"

namespace quibconv {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const std::size_t length = quib::Utf8SequenceLength(bytes);
    const char c = bytes[0];
    if (length == 0) {
      // One replacement for each bad byte, as only one is skipped below; the result is valid
      // UTF-8, but the original bytes are lost.
      out += kReplacement;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += bytes.substr(0, length);
    }
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
  return out + "\"";
}

bool IsUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = quib::Utf8SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

// Three bytes become four digits, and a short last group is filled with zero bits and then "=":
// the single byte "M" (4D) gives digits 19 and 16, so "TQ==".
std::string Base64(std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      out += j <= count ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
  }
  return out;
}

// Called before each value or opening bracket. The first item in a bracket gets a line break and
// later ones a comma too; at the top level neither is written. An empty key writes no name, as
// array elements need.
void JsonWriter::NextItem(std::string_view key) {
  if (!empty_.empty()) {
    out_ << (empty_.back() ? "\n" : ",\n") << std::string(2 * empty_.size(), ' ');
    empty_.back() = false;
  }
  if (!key.empty()) out_ << JsonString(key) << ": ";
}

void JsonWriter::Open(std::string_view key, char bracket) {
  NextItem(key);
  out_ << bracket;
  empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  // The flag is popped first, so the closing bracket lines up with the line that opened it; an
  // empty array stays on one line as [].
  if (!was_empty) out_ << '\n' << std::string(2 * empty_.size(), ' ');
  out_ << bracket;
  if (empty_.empty()) out_ << '\n';
}

void JsonWriter::String(std::string_view key, std::string_view text) {
  NextItem(key);
  out_ << JsonString(text);
}

void JsonWriter::Number(std::string_view key, long long number) {
  NextItem(key);
  out_ << number;
}

void JsonWriter::Boolean(std::string_view key, bool value) {
  NextItem(key);
  out_ << (value ? "true" : "false");
}

}  // namespace quibconv
