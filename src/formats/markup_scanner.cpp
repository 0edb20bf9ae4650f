/*
 * Walks raw markup unit by unit, keeping its state between pieces, to catch a tag with too many
 * attributes or attribute lists with too many written defaults. Scan forms the units and Step runs
 * a small state machine: '<' opens a region, the units after it decide its kind, and '=' or
 * opening quotes are counted there. The first excess is kept and returned by later scans.
 */
#include "formats/markup_scanner.h"

#include <array>

namespace quib {

namespace {

constexpr std::string_view kAttributeList = "!ATTLIST";

// The bytes that can change a count or a line number outside the few units after a '<'.
constexpr std::array<bool, 256> kSignificant = [] {
  std::array<bool, 256> significant{};
  for (unsigned char c : std::string_view("<>=\"'\n")) significant[c] = true;
  return significant;
}();

}  // namespace

void MarkupScanner::UseUnits(CodeUnits units) {
  if (units == units_) return;
  units_ = units;
  // Half a unit read under the old encoding must not pair with a byte of the new one.
  pending_byte_ = -1;
}

std::optional<MarkupScanner::Excess> MarkupScanner::Scan(std::string_view piece) {
  if (excess_) return excess_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  if (units_ == CodeUnits::kBytes) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const unsigned char byte = bytes[i];
      // Between tags and inside them, only a few bytes matter; skip the rest quickly.
      if (!kSignificant[byte] && (region_ == Region::kNone || region_ == Region::kStartTag ||
                                  region_ == Region::kAttributeList)) {
        continue;
      }
      if (Step(byte < 0x80 ? byte : kNotAscii)) break;
    }
    return excess_;
  }
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (pending_byte_ < 0) {
      pending_byte_ = bytes[i];
      continue;
    }
    const unsigned first = static_cast<unsigned>(pending_byte_);
    pending_byte_ = -1;
    const unsigned unit =
        units_ == CodeUnits::kUtf16LittleEndian ? (first | bytes[i] << 8) : (first << 8 | bytes[i]);
    // Comparing whole units matters: the little-endian bytes 3C 01 form 0x013C, which is not '<'.
    if (Step(unit < 0x80 ? unit : kNotAscii)) break;
  }
  return excess_;
}

bool MarkupScanner::Step(unsigned unit) {
  // Lines end at LF, as the parser counts them (a CR alone does not end one).
  if (unit == '\n') ++line_;

  // This comes before the quote check, so a '<' starts a new region even inside quotes.
  if (unit == '<') {
    region_ = Region::kOpened;
    quote_ = 0;
    attributes_ = 0;
    region_line_ = line_;
    return false;
  }
  switch (region_) {
    case Region::kNone:
      return false;
    case Region::kOpened:
      if (unit == '!') {
        region_ = Region::kKeyword;
        // The '!' just read is already the first character of kAttributeList.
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

  if (quote_ != 0) {
    // Only the same quote character closes a value, so an apostrophe, '=' or '>' within double
    // quotes has no effect.
    if (unit == quote_) quote_ = 0;
    return false;
  }
  if (unit == '"' || unit == '\'') {
    quote_ = unit;
    // This count runs on across attribute lists, whereas attributes_ restarts at each '<'. The
    // line reported is where the region opened.
    if (region_ == Region::kAttributeList && ++written_defaults_ > kMaxWrittenAttributeDefaults) {
      excess_ = Excess{Bound::kWrittenAttributeDefaults, region_line_};
    }
  } else if (unit == '>') {
    region_ = Region::kNone;
  } else if (unit == '=' && region_ == Region::kStartTag && ++attributes_ > kMaxAttributesPerTag) {
    excess_ = Excess{Bound::kAttributesPerTag, region_line_};
  }
  return excess_.has_value();
}

}  // namespace quib
