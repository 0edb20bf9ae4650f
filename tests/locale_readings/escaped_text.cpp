/*
 * Converts texts to and from a one-line ASCII form. EscapeText decodes UTF-8 and writes code
 * points, and UnescapeText parses them strictly and encodes them again through Utf8FromCodePoint.
 * Unescaping accepts more than escaping writes: unescaped bytes pass through unchanged.
 */
#include "locale_readings/escaped_text.h"

#include <charconv>
#include <cstdint>

#include "formats/text/utf8.h"

namespace quib {

std::string Utf8FromCodePoint(char32_t code_point) {
  std::string out;
  const auto c = static_cast<std::uint32_t>(code_point);
  // The ranges choose one to four bytes; 0x20AC takes three and becomes E2 82 AC. Surrogates and
  // values above 0x10FFFF are not checked here, so callers must exclude them.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

void AppendCodePointEscape(std::string& out, std::uint32_t code_point) {
  // A 32-bit value needs at most 8 hexadecimal digits, so the conversion cannot run out of room.
  // It writes no terminator, hence the use of result.ptr as the end.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, code_point, 16);
  out.append("\\u{").append(digits, result.ptr).append("}");
}

}  // namespace

std::string EscapeText(std::string_view utf8) {
  std::string out;
  for (const char32_t code_point : Utf8CodePoints(utf8)) {
    // Comes before the printable range, which contains the backslash.
    if (code_point == U'\\') {
      out += "\\\\";
    } else if (code_point >= 0x20 && code_point < 0x7F) {
      out += static_cast<char>(code_point);
    } else {
      AppendCodePointEscape(out, static_cast<std::uint32_t>(code_point));
    }
  }
  return out;
}

std::optional<std::string> UnescapeText(std::string_view escaped) {
  std::string out;
  while (!escaped.empty()) {
    const char c = escaped.front();
    escaped.remove_prefix(1);
    if (c != '\\') {
      out += c;
      continue;
    }
    if (escaped.starts_with('\\')) {
      out += '\\';
      escaped.remove_prefix(1);
      continue;
    }
    if (!escaped.starts_with("u{")) return std::nullopt;
    escaped.remove_prefix(2);
    std::uint32_t code_point = 0;
    const auto result =
        std::from_chars(escaped.data(), escaped.data() + escaped.size(), code_point, 16);
    // Overflow and missing digits show in result.ec. The test for the end must precede the read of
    // *result.ptr, which would otherwise go past the text.
    if (result.ec != std::errc() || result.ptr == escaped.data() ||
        result.ptr == escaped.data() + escaped.size() || *result.ptr != '}' ||
        code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return std::nullopt;
    }
    // The extra one drops the closing brace.
    escaped.remove_prefix(static_cast<std::size_t>(result.ptr - escaped.data()) + 1);
    out += Utf8FromCodePoint(static_cast<char32_t>(code_point));
  }
  return out;
}

}  // namespace quib
