/*
 * Counts '=' signs and quoted defaults in raw markup, without parsing it, until a bound is
 * exceeded. Scan turns a piece into one character a unit, ScanText cuts it at each '<' and passes
 * over the windows that cannot matter, and ReadExactly drives the state machine in Step through
 * the rest. Region, quote, counts and line carry over between pieces, so pieces must come in
 * document order. CodeUnitsOf and DeclarationEnd work out which units apply and where the XML
 * declaration ends.
 */
#include "formats/descriptor/guard/markup_scanner.h"

#include <string>

#include "formats/text/ascii.h"

namespace quib {

namespace {

constexpr std::string_view kAttributeList = "!ATTLIST";

// Gives text.size() rather than npos when c is absent, so that results serve directly as window
// ends and loop bounds.
std::size_t Find(char c, std::string_view text, std::size_t from) {
  const std::size_t at = text.find(c, from);
  return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

int MarkupScanner::LineAt(std::string_view text, std::size_t offset) {
  while ((counted_to_ = Find('\n', text, counted_to_)) < offset) {
    ++line_;
    ++counted_to_;
  }
  // The search may have run on to a line feed beyond offset; stepping back leaves that one to be
  // counted by a later call.
  counted_to_ = offset;
  return line_;
}

void MarkupScanner::UseUnits(CodeUnits units) {
  if (units == units_) return;
  units_ = units;
  // Half a unit of the old kind cannot be joined to a byte of the new kind.
  pending_byte_ = -1;
}

std::optional<MarkupScanner::Excess> MarkupScanner::Scan(std::string_view piece) {
  if (excess_) return excess_;
  if (units_ == CodeUnits::kBytes) {
    ScanText(piece);
    return excess_;
  }
  // One character a unit, those that are no ASCII character as 0x80.
  ascii_.clear();
  for (unsigned char byte : piece) {
    if (pending_byte_ < 0) {
      pending_byte_ = byte;
      continue;
    }
    const unsigned first = static_cast<unsigned>(pending_byte_);
    pending_byte_ = -1;
    const unsigned unit =
        units_ == CodeUnits::kUtf16LittleEndian ? (first | byte << 8) : (first << 8 | byte);
    // Whole units are compared, not bytes: U+013C is stored with a byte 0x3C, the value of '<',
    // but becomes 0x80 here and opens no window.
    ascii_ += static_cast<char>(unit < 0x80 ? unit : 0x80);
  }
  ScanText(ascii_);
  return excess_;
}

void MarkupScanner::ScanText(std::string_view text) {
  // Offsets start again with each piece, while line_ runs on.
  counted_to_ = 0;
  std::size_t at = Find('<', text, 0);
  // Finishes the window the last piece was cut in; region_line_ still holds the line of its '<'.
  if (region_ != Region::kNone) ReadExactly(text, 0, at);
  while (!excess_ && at < text.size()) {
    const std::size_t next = Find('<', text, at + 1);
    const bool ends_here = next < text.size();
    const bool counts_nothing =
        at + 1 < text.size() && (text[at + 1] == '!' || text[at + 1] == '?' || text[at + 1] == '/');
    const bool attribute_list =
        counts_nothing && text.compare(at + 1, kAttributeList.size(), kAttributeList) == 0;
    // The length includes the '<', so a window of 256 characters holds at most 255 '=' signs.
    // Attribute lists get no such shortcut, because their defaults add up over the whole document.
    const bool too_short = next - at <= static_cast<std::size_t>(kMaxAttributesPerTag);
    if (!ends_here || attribute_list || !(counts_nothing || too_short)) {
      region_line_ = LineAt(text, at);
      ReadExactly(text, at, next);
    }
    at = next;
  }
  // Counts the line feeds left in this piece, so that the next one starts at the right line.
  if (!excess_) LineAt(text, text.size());
}

void MarkupScanner::ReadExactly(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (Step(c < 0x80 ? c : kNotAscii)) {
      // Step knows no lines and leaves 0 here.
      excess_->line = region_line_;
      return;
    }
    // Nothing after the end of the markup matters before the next '<'.
    if (region_ == Region::kNone) return;
  }
}

bool MarkupScanner::Step(unsigned unit) {
  if (unit == '<') {
    // A '<' restarts the machine even inside quotes, but leaves written_defaults_ alone, which is
    // a total for the document.
    region_ = Region::kOpened;
    quote_ = 0;
    attributes_ = 0;
    return false;
  }
  switch (region_) {
    case Region::kNone:
      return false;
    case Region::kOpened:
      if (unit == '!') {
        region_ = Region::kKeyword;
        // The '!' just read is the first character of kAttributeList.
        matched_ = 1;
        return false;
      }
      if (unit == '?' || unit == '/') {
        region_ = Region::kNone;
        return false;
      }
      region_ = Region::kStartTag;
      break;  // this unit already belongs to the tag
    case Region::kKeyword:
      if (unit != static_cast<unsigned char>(kAttributeList[matched_])) {
        region_ = Region::kNone;
      } else if (++matched_ == kAttributeList.size()) {
        region_ = Region::kAttributeList;
      }
      return false;
    case Region::kStartTag:
    case Region::kAttributeList:
      break;
  }

  // Inside quotes only the same quote counts: a="x=y>z" adds one '=' and does not end the tag.
  if (quote_ != 0) {
    if (unit == quote_) quote_ = 0;
    return false;
  }
  if (unit == '"' || unit == '\'') {
    quote_ = unit;
    // Only opening quotes get here, so each value counts once, and the 65th exceeds the bound.
    if (region_ == Region::kAttributeList && ++written_defaults_ > kMaxWrittenAttributeDefaults) {
      excess_ = Excess{Bound::kWrittenAttributeDefaults, 0};
    }
  } else if (unit == '>') {
    region_ = Region::kNone;
  } else if (unit == '=' && region_ == Region::kStartTag && ++attributes_ > kMaxAttributesPerTag) {
    excess_ = Excess{Bound::kAttributesPerTag, 0};
  }
  return excess_.has_value();
}

namespace {

// The name in capitals, without the separators that spellings of it vary in.
std::string Key(std::string_view name) {
  std::string key;
  for (char c : name) {
    // "iso_8859-1" and "ISO-8859-1" both give "ISO88591".
    if (IsAsciiAlphanumeric(c)) key += AsciiUpper(c);
  }
  return key;
}

bool NumberedFrom(std::string_view key, std::string_view stem, int first, int last) {
  if (key.substr(0, stem.size()) != stem) return false;
  const std::string_view digits = key.substr(stem.size());
  // Four digits at most keep number from overflowing; a leading zero is refused, so "ISO885901" is
  // not taken for "ISO88591".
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
  // A bare "UTF16" matches nothing here either, since it does not tell the byte order.
  if (NumberedFrom(key, "ISO8859", 1, 16) || NumberedFrom(key, "LATIN", 1, 10) ||
      NumberedFrom(key, "WINDOWS", 1250, 1258) || NumberedFrom(key, "CP", 1250, 1258)) {
    return CodeUnits::kBytes;
  }
  return std::nullopt;
}

std::size_t DeclarationEnd(std::string_view document, CodeUnits units) {
  const std::size_t unit = UnitSize(units);
  std::size_t at = 0;
  if (units == CodeUnits::kBytes && document.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  if (units != CodeUnits::kBytes &&
      (document.substr(0, 2) == "\xFF\xFE" || document.substr(0, 2) == "\xFE\xFF")) {
    at = 2;
  }
  for (char c : std::string_view("<?xml")) {
    if (UnitAt(document, at, units) != static_cast<unsigned>(c)) return 0;
    at += unit;
  }
  // Moves by whole units, so a two-byte pair is never read across a unit boundary. "<?xml?>" ends
  // at 7 in bytes, and at 16 in UTF-16 after a byte-order mark.
  for (; at + 2 * unit <= document.size(); at += unit) {
    if (UnitAt(document, at, units) == '?' && UnitAt(document, at + unit, units) == '>') {
      return at + 2 * unit;
    }
  }
  return 0;
}

}  // namespace quib
