/*
 * Turns a text of codes and ranges into a sorted list of characters. ParseCharacterSet takes the
 * text item by item, has ReadCode read the ends of each range, and sorts and drops repeats once
 * all are gathered; the name cp1250 goes through the Windows code page decoder instead. A fault in
 * the text ends in Refuse, which throws, so no partial set comes back.
 */
#include "formats/text/character_set.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "errors/errors.h"
#include "formats/text/windows_code_pages.h"

namespace quib {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

[[noreturn]] void Refuse(std::string_view text, const std::string& why) {
  throw InvalidCharacterSet("Invalid character set \"" + std::string(text) + "\", " + why);
}

// The characters Windows-1250 gives to the bytes 0x20 to 0xFF (the control codes below 0x20
// and DEL are no glyphs).
std::vector<char32_t> WindowsCodePage1250() {
  std::vector<char32_t> characters;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    const char single = static_cast<char>(byte);
    std::string utf8;
    if (!DecodeWindowsCodePage(1250, std::string_view(&single, 1), utf8)) continue;
    // Decode the one character's UTF-8.
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The lead byte tells the length and the mask keeps its payload: E2 82 AC has length 3 and
    // goes 0x2, 0x82, 0x20AC, the euro sign.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) code = (code << 6) | (utf8[i] & 0x3F);
    if (code >= 0x80 && code < 0xA0) continue;  // C1 control codes
    characters.push_back(code);
  }
  // Byte order is not code order: byte 0x80 is U+20AC, while 0xA0 is U+00A0.
  std::sort(characters.begin(), characters.end());
  return characters;
}

// A code in decimal, or in hex after U+ (as a Unicode chart writes it) or 0x, in either case.
char32_t ReadCode(std::string_view whole, std::string_view code) {
  std::string_view digits = code;
  int base = 10;
  for (const std::string_view prefix : {"U+", "u+", "0x", "0X"}) {
    if (code.starts_with(prefix)) {
      digits.remove_prefix(prefix.size());
      base = 16;
    }
  }
  unsigned long value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Parsing stops at the first character that is no digit, so the end test refuses "65x", and also
  // "1-2-3", whose second half arrives as "2-3".
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    Refuse(whole, "\"" + std::string(code) + "\" is not a character code");
  }
  if (value > kLastCodePoint) {
    const std::string as_given = base == 10 ? std::to_string(value) : std::string(code);
    Refuse(whole, as_given + " is beyond the last character code, 1114111");
  }
  return static_cast<char32_t>(value);
}

}  // namespace

std::vector<char32_t> ParseCharacterSet(std::string_view text) {
  if (text == "cp1250") return WindowsCodePage1250();
  std::vector<char32_t> characters;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a comma the item is all that remains. An empty item, as after a trailing comma, is
    // refused by ReadCode.
    const std::string_view item = rest.substr(0, comma);
    const std::size_t dash = item.find('-');
    const char32_t first = ReadCode(text, item.substr(0, dash));
    const char32_t last =
        dash == std::string_view::npos ? first : ReadCode(text, item.substr(dash + 1));
    if (last < first) Refuse(text, "the range " + std::string(item) + " runs backwards");
    // The difference is one less than the range's count, hence >=: 0-65535 passes and 0-65536 does
    // not. Repeats still count here.
    if (last - first >= kLargestCharacterSet ||
        characters.size() + (last - first) >= kLargestCharacterSet) {
      Refuse(text, "more than " + std::to_string(kLargestCharacterSet) + " characters");
    }
    for (char32_t code = first; code <= last; ++code) characters.push_back(code);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  // unique drops only equal neighbours, so the sort comes first.
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return characters;
}

}  // namespace quib
