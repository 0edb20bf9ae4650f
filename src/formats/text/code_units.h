#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quib {

// How the characters of a document are stored, as far as markup goes: in every encoding named
// here, a character below 0x80 is one unit of that value, and no other character ever contains
// such a unit. Markup can then be found in the raw bytes without decoding them.
enum class CodeUnits { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// The units of the encoding a parser decodes with, by the decoder's name ("" for UTF-8, which
// needs none): UTF-8, US-ASCII, ISO-8859-n, Windows-125n (also as CP125n and LATINn) and UTF-16
// of either byte order. Nothing for any other encoding, in which markup bytes may hide inside
// characters (ISO-2022-JP, UTF-7, EBCDIC...).
std::optional<CodeUnits> CodeUnitsOf(std::string_view encoding);

// Where the XML declaration at the start of document ends (just past its "?>"), after any
// byte-order mark; 0 when the document has none or it never ends.
std::size_t DeclarationEnd(std::string_view document, CodeUnits units);

}  // namespace quib
