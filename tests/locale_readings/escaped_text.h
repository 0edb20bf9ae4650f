#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quib {

// Texts of the locale readings corpus, one a line and in plain ASCII: a backslash is written
// "\\" and every other character outside printable ASCII (control characters, line breaks,
// no-break spaces, currency signs) as "\u{HEX}" with its code point, so that each line holds one
// text whatever it contains and no invisible character hides in the files.
std::string EscapeText(std::string_view utf8);

// The UTF-8 text an escaped line stands for, or nothing when the line is malformed.
std::optional<std::string> UnescapeText(std::string_view escaped);

// UTF-8 of one code point.
std::string Utf8FromCodePoint(char32_t code_point);

}  // namespace quib
