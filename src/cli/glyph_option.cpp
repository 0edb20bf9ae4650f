/*
 * Parses one --glyph value into a HandDrawnGlyph or throws UsageError. ReadGlyphOption takes the
 * character off the front, splits the rest at commas, and reads the last three parts as the
 * placement when the final one looks like a number. What remains in front of them is the picture's
 * path.
 */
#include "cli/glyph_option.h"

#include <charconv>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/picture/png_picture.h"
#include "formats/text/utf8.h"
#include "glyphs/hand_drawn_glyph.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

constexpr char32_t kLastCharacter = 0x10FFFF;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// CHAR and the length of its text: one UTF-8 character, or U+ and one to six hex digits.
std::optional<std::pair<char32_t, std::size_t>> ReadCharacter(std::string_view text) {
  // A lone U is still a character of its own; only a + right after it, with more text behind,
  // selects the hex form.
  if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
    const std::size_t end = text.find('=');
    const std::string_view digits = text.substr(2, end == std::string_view::npos ? end : end - 2);
    std::uint32_t code = 0;
    const auto [stop, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
    // from_chars stops at the first character that is no hex digit, so stop must reach the end:
    // U+41G is refused, and so is U+0000041 for its seven digits.
    if (error == std::errc{} && stop == digits.data() + digits.size() && digits.size() <= 6 &&
        code <= kLastCharacter && !IsSurrogate(code)) {
      return std::pair(static_cast<char32_t>(code), digits.size() + 2);
    }
    return std::nullopt;
  }
  const quib::Utf8Sequence sequence = quib::ReadUtf8Sequence(text);
  if (sequence.length == 0) return std::nullopt;
  return std::pair(sequence.code, sequence.length);
}

// Keeps empty parts and gives one empty part for empty text, so the result has at least one
// element and back() is valid on it.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

bool LooksLikeNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

quib::HandDrawnGlyph ReadGlyphOption(std::string_view value) {
  const std::string named = "--glyph " + std::string(value) + ": ";
  const auto character = ReadCharacter(value);
  // The character is read before the = is looked for, so = can itself be the character: "==a.png"
  // gives = and a.png.
  if (!character || value.size() == character->second || value[character->second] != '=') {
    throw UsageError(named + "not " + kGlyphOptionForm + ", CHAR being one character or U+XXXX");
  }
  quib::HandDrawnGlyph glyph;
  glyph.character = character->first;
  std::string_view picture = value.substr(character->second + 1);
  std::vector<std::string_view> parts = SplitAtCommas(picture);
  // A comma alone does not announce numbers: "a,b.png" stays a whole file name, while "a.png,5"
  // counts as an incomplete placement and is refused below.
  if (parts.size() > 1 && LooksLikeNumber(parts.back())) {
    const long largest = quib::kLargestPictureSide;
    std::optional<long> numbers[3];
    if (parts.size() >= 4) {
      numbers[0] = ReadWholeNumber(parts[parts.size() - 3], -largest, largest);
      numbers[1] = ReadWholeNumber(parts[parts.size() - 2], -largest, largest);
      numbers[2] = ReadWholeNumber(parts[parts.size() - 1], 0, largest);
    }
    if (!numbers[0] || !numbers[1] || !numbers[2]) {
      throw UsageError(named +
                       "XOFFSET,YOFFSET,XADVANCE are three whole numbers, the offsets from " +
                       std::to_string(-largest) + " to " + std::to_string(largest) +
                       " and the advance from 0 to " + std::to_string(largest));
    }
    glyph.placement = quib::HandDrawnGlyph::Placement{static_cast<std::int32_t>(*numbers[0]),
                                                      static_cast<std::int32_t>(*numbers[1]),
                                                      static_cast<std::int32_t>(*numbers[2])};
    // The parts are views into picture, so their data() gives an offset: in "c.png,1,-2,10"
    // XOFFSET starts at 6, and one less drops the comma, leaving the 5 characters of c.png.
    picture = picture.substr(
        0, static_cast<std::size_t>(parts[parts.size() - 3].data() - picture.data() - 1));
  }
  // Tested after the numbers are cut off, so "A=,1,2,3" is caught as well as "A=".
  if (picture.empty()) throw UsageError(named + "no PICTURE.png after CHAR=");
  glyph.picture = quib::platform::PathFromText(std::string(picture));
  return glyph;
}

}  // namespace quibconv
