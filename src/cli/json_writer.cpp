#include "cli/json_writer.h"

#include <cstdint>
#include <cstdio>

namespace quibconv {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The length of the valid UTF-8 sequence at the start of text, or 0 when it is not one:
// no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t min = 0, code = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, min = 0x80, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, min = 0x800, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, min = 0x10000, code = lead & 0x07;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const std::size_t length = Utf8SequenceLength(bytes);
    const char c = bytes[0];
    if (length == 0) {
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

}  // namespace quibconv
