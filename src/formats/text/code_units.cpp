/*
 * Maps an encoding's name to the layout of its code units, and finds where an XML declaration ends
 * in a document of a given layout. The search compares ASCII characters only, so single-byte
 * encodings and UTF-8 share one layout.
 */
#include "formats/text/code_units.h"

#include <string>

#include "formats/text/ascii.h"

namespace quib {

namespace {

// The name in capitals, without the separators that spellings of it vary in.
std::string Key(std::string_view name) {
  // "iso-8859-2" and "ISO_8859-2" both become "ISO88592".
  std::string key;
  for (char c : name) {
    if (IsAsciiAlphanumeric(c)) key += AsciiUpper(c);
  }
  return key;
}

bool NumberedFrom(std::string_view key, std::string_view stem, int first, int last) {
  if (key.substr(0, stem.size()) != stem) return false;
  const std::string_view digits = key.substr(stem.size());
  // Four digits at most keep the number below 10000, so it cannot overflow.
  if (digits.empty() || digits.size() > 4 || digits[0] == '0') return false;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= first && number <= last;
}

std::size_t UnitSize(CodeUnits units) { return units == CodeUnits::kBytes ? 1 : 2; }

// The unit at offset, or 0x100 for one that is no ASCII character (or lies past the end).
unsigned UnitAt(std::string_view bytes, std::size_t offset, CodeUnits units) {
  if (offset + UnitSize(units) > bytes.size()) return 0x100;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[offset + i]); };
  unsigned unit = byte(0);
  // The bytes 3C 00 read as < in this order, 00 3C in the other.
  if (units == CodeUnits::kUtf16LittleEndian) unit = byte(0) | byte(1) << 8;
  if (units == CodeUnits::kUtf16BigEndian) unit = byte(0) << 8 | byte(1);
  return unit < 0x80 ? unit : 0x100;
}

}  // namespace

std::optional<CodeUnits> CodeUnitsOf(std::string_view encoding) {
  const std::string key = Key(encoding);
  if (key.empty() || key == "UTF8" || key == "USASCII" || key == "ASCII") return CodeUnits::kBytes;
  if (key == "UTF16LE") return CodeUnits::kUtf16LittleEndian;
  if (key == "UTF16BE") return CodeUnits::kUtf16BigEndian;
  if (NumberedFrom(key, "ISO8859", 1, 16) || NumberedFrom(key, "LATIN", 1, 10) ||
      NumberedFrom(key, "WINDOWS", 1250, 1258) || NumberedFrom(key, "CP", 1250, 1258)) {
    return CodeUnits::kBytes;
  }
  // Plain "UTF-16" ends here too, as the name gives no byte order.
  return std::nullopt;
}

std::size_t DeclarationEnd(std::string_view document, CodeUnits units) {
  const std::size_t unit = UnitSize(units);
  std::size_t at = 0;
  if (units == CodeUnits::kBytes && document.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  // Either mark is skipped whatever units says; text in the other byte order then fails to match
  // "<?xml" and gives 0.
  if (units != CodeUnits::kBytes &&
      (document.substr(0, 2) == "\xFF\xFE" || document.substr(0, 2) == "\xFE\xFF")) {
    at = 2;
  }
  for (char c : std::string_view("<?xml")) {
    if (UnitAt(document, at, units) != static_cast<unsigned>(c)) return 0;
    at += unit;
  }
  for (; at + 2 * unit <= document.size(); at += unit) {
    if (UnitAt(document, at, units) == '?' && UnitAt(document, at + unit, units) == '>') {
      // The offset is in bytes and includes the mark: "<?xml?>" gives 7, or 16 in UTF-16 after a
      // mark.
      return at + 2 * unit;
    }
  }
  return 0;
}

}  // namespace quib
