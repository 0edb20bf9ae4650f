#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// More than any descriptor needs (a glyph has ten), few enough that libxml2's pairwise check of a
// tag's attributes costs at most about 50 comparisons per byte of the tag.
inline constexpr int kMaxAttributesPerTag = 256;
// Default values written in the document's own attribute-list declarations, all elements together.
inline constexpr int kMaxWrittenAttributeDefaults = 64;

// Counts, in a document's raw text as it arrives, the attributes of each start tag and the default
// values of attribute-list declarations, and finds the first count over its bound.
//
// It needs no grammar and cannot be misled by one: the parser starts a tag only at a '<', a tag's
// attributes all lie before the next '<' (a '<' in a value ends the tag's attributes), and each
// has an '=' outside quotes; so from every '<' that does not begin "<!", "<?" or "</", the '='
// signs outside quotes up to the next '<' or unquoted '>' are at least the attributes the parser
// can collect there, whatever came before, and even after an error the parser went on from.
// Likewise every default in an "<!ATTLIST" declaration opens a quoted value there. Text inside
// comments, CDATA sections, processing instructions and other declarations is counted only after a
// '<' of its own.
class MarkupScanner {
 public:
  enum class Bound { kAttributesPerTag, kWrittenAttributeDefaults };
  struct Excess {
    Bound bound;
    int line;  // of the '<' that began the tag or declaration
  };

  explicit MarkupScanner(CodeUnits units = CodeUnits::kBytes) : units_(units) {}

  // From here on the text is read in these units; where the markup stands is kept.
  void UseUnits(CodeUnits units);
  // Reads the next piece of the text; the first bound exceeded, or nothing.
  std::optional<Excess> Scan(std::string_view piece);

 private:
  enum class Region { kNone, kOpened, kKeyword, kStartTag, kAttributeList };

  static constexpr unsigned kNotAscii = 0x100;
  // Each '<' begins a window that the next '<' ends. Most windows need no closer look: one that
  // begins "<!" (but not "<!ATTLIST"), "<?" or "</" counts nothing, and one too short to hold
  // more '=' signs than the bound cannot exceed it. The rest, and the window a piece ends in
  // (whose state the next piece continues), are read unit by unit. text holds one character a
  // unit.
  void ScanText(std::string_view text);
  // The line at offset in the current piece; offsets asked for only grow.
  int LineAt(std::string_view text, std::size_t offset);
  void ReadExactly(std::string_view text, std::size_t from, std::size_t to);
  // Reads one unit; true once a bound is exceeded.
  bool Step(unsigned unit);

  CodeUnits units_;
  Region region_ = Region::kNone;
  unsigned quote_ = 0;          // the quote that opened the value being read, or 0
  std::size_t matched_ = 0;     // of "!ATTLIST", after a '<'
  int attributes_ = 0;          // '=' signs of the current tag
  int written_defaults_ = 0;    // quoted values of every "<!ATTLIST" so far
  int line_ = 1;                // lines end at LF, as the parser counts them
  std::size_t counted_to_ = 0;  // line_ is the line at this offset of the current piece
  int region_line_ = 1;         // of the '<' that began the region
  int pending_byte_ = -1;       // the first byte of a two-byte unit cut by the end of a piece
  std::string ascii_;           // the current piece, when its units are not bytes
  std::optional<Excess> excess_;
};

}  // namespace quib
