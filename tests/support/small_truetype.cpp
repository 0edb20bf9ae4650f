#include "support/small_truetype.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quib::test {

namespace {

// sfnt is big-endian throughout.
void Put16(std::string& bytes, std::uint32_t value) {
  bytes += static_cast<char>(value >> 8 & 0xFF);
  bytes += static_cast<char>(value & 0xFF);
}

void Put32(std::string& bytes, std::uint32_t value) {
  Put16(bytes, value >> 16);
  Put16(bytes, value & 0xFFFF);
}

constexpr std::uint32_t kUnitsPerEm = 1000;
constexpr std::uint32_t kAdvance = 600;
constexpr std::int32_t kLeft = 50, kRight = 550, kBottom = 0, kTop = 700;

// The square: one contour of four points on the curve, each coordinate a 16-bit step from the
// last (flags 0x01: on the curve, neither short nor repeated).
std::string SquareGlyph() {
  std::string glyph;
  Put16(glyph, 1);  // numberOfContours
  for (const std::int32_t bound : {kLeft, kBottom, kRight, kTop}) {
    Put16(glyph, static_cast<std::uint16_t>(bound));
  }
  Put16(glyph, 3);  // the last point of the contour
  Put16(glyph, 0);  // no instructions
  glyph += std::string(4, '\x01');
  const std::int32_t xs[] = {kLeft, kLeft, kRight, kRight};
  const std::int32_t ys[] = {kBottom, kTop, kTop, kBottom};
  std::int32_t at = 0;
  for (const std::int32_t x : xs)
    Put16(glyph, static_cast<std::uint16_t>(x - std::exchange(at, x)));
  at = 0;
  for (const std::int32_t y : ys)
    Put16(glyph, static_cast<std::uint16_t>(y - std::exchange(at, y)));
  if (glyph.size() % 2 != 0) glyph += '\0';  // short loca offsets count words
  return glyph;
}

std::string Head() {
  std::string head;
  Put32(head, 0x00010000);  // version
  Put32(head, 0x00010000);  // fontRevision
  Put32(head, 0);           // checkSumAdjustment
  Put32(head, 0x5F0F3CF5);  // magicNumber
  Put16(head, 0x000B);      // flags: baseline at 0, integer scaling, left side bearing at 0
  Put16(head, kUnitsPerEm);
  head += std::string(16, '\0');  // created, modified
  for (const std::int32_t bound : {kLeft, kBottom, kRight, kTop}) {
    Put16(head, static_cast<std::uint16_t>(bound));
  }
  Put16(head, 0);  // macStyle
  Put16(head, 8);  // lowestRecPPEM
  Put16(head, 2);  // fontDirectionHint
  Put16(head, 0);  // indexToLocFormat: short offsets
  Put16(head, 0);  // glyphDataFormat
  return head;     // 54 bytes
}

std::string Hhea() {
  std::string hhea;
  Put32(hhea, 0x00010000);
  Put16(hhea, 800);                               // ascender
  Put16(hhea, static_cast<std::uint16_t>(-200));  // descender
  Put16(hhea, 0);                                 // lineGap
  Put16(hhea, kAdvance);                          // advanceWidthMax
  Put16(hhea, 0);                                 // minLeftSideBearing
  Put16(hhea, 0);                                 // minRightSideBearing
  Put16(hhea, kRight);                            // xMaxExtent
  Put16(hhea, 1);                                 // caretSlopeRise
  Put16(hhea, 0);                                 // caretSlopeRun
  Put16(hhea, 0);                                 // caretOffset
  hhea += std::string(8, '\0');                   // reserved
  Put16(hhea, 0);                                 // metricDataFormat
  Put16(hhea, 2);                                 // numberOfHMetrics
  return hhea;                                    // 36 bytes
}

std::string Maxp() {
  std::string maxp;
  Put32(maxp, 0x00010000);
  Put16(maxp, 2);                              // numGlyphs
  Put16(maxp, 4);                              // maxPoints
  Put16(maxp, 1);                              // maxContours
  Put16(maxp, 0);                              // maxCompositePoints
  Put16(maxp, 0);                              // maxCompositeContours
  Put16(maxp, 1);                              // maxZones
  for (int i = 0; i < 8; ++i) Put16(maxp, 0);  // twilight points to component depth
  return maxp;                                 // 32 bytes
}

std::string Hmtx() {
  std::string hmtx;
  Put16(hmtx, kAdvance);  // glyph 0
  Put16(hmtx, 0);
  Put16(hmtx, kAdvance);  // glyph 1
  Put16(hmtx, kLeft);
  return hmtx;
}

// One subtable for Windows' Unicode of the full repertoire (3, 10): format 13, every character
// of one group mapping to one glyph.
std::string Cmap(char32_t first, char32_t last) {
  std::string cmap;
  Put16(cmap, 0);   // version
  Put16(cmap, 1);   // numTables
  Put16(cmap, 3);   // platformID
  Put16(cmap, 10);  // encodingID
  Put32(cmap, 12);  // offset
  Put16(cmap, 13);  // format
  Put16(cmap, 0);   // reserved
  Put32(cmap, 28);  // length
  Put32(cmap, 0);   // language
  Put32(cmap, 1);   // numGroups
  Put32(cmap, first);
  Put32(cmap, last);
  Put32(cmap, 1);  // glyphID
  return cmap;
}

std::string Kern(std::int16_t units) {
  std::string kern;
  Put16(kern, 0);          // version
  Put16(kern, 1);          // nTables
  Put16(kern, 0);          // subtable version
  Put16(kern, 6 + 8 + 6);  // length
  kern += '\0';            // format 0
  kern += '\x01';          // coverage: horizontal
  Put16(kern, 1);          // nPairs
  Put16(kern, 6);          // searchRange
  Put16(kern, 0);          // entrySelector
  Put16(kern, 0);          // rangeShift
  Put16(kern, 1);          // left
  Put16(kern, 1);          // right
  Put16(kern, static_cast<std::uint16_t>(units));
  return kern;
}

std::uint32_t Checksum(const std::string& table) {
  std::string padded = table;
  padded.resize((padded.size() + 3) / 4 * 4, '\0');
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < padded.size(); i += 4) {
    sum += static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 2])) << 8 |
           static_cast<unsigned char>(padded[i + 3]);
  }
  return sum;
}

}  // namespace

std::string SmallTrueTypeFont(char32_t first, char32_t last, std::int16_t kern_units) {
  const std::string glyf = SquareGlyph();
  std::string loca;
  for (const std::size_t offset : {std::size_t{0}, std::size_t{0}, glyf.size()}) {
    Put16(loca, static_cast<std::uint32_t>(offset / 2));
  }
  // By tag, as the table directory lists them.
  const std::map<std::string, std::string> tables = {{"cmap", Cmap(first, last)},
                                                     {"glyf", glyf},
                                                     {"head", Head()},
                                                     {"hhea", Hhea()},
                                                     {"hmtx", Hmtx()},
                                                     {"kern", Kern(kern_units)},
                                                     {"loca", loca},
                                                     {"maxp", Maxp()}};
  std::string font;
  Put32(font, 0x00010000);  // TrueType outlines
  Put16(font, static_cast<std::uint32_t>(tables.size()));
  Put16(font, 128);  // searchRange: 8 tables, 16 x the largest power of two
  Put16(font, 3);    // entrySelector
  Put16(font, 0);    // rangeShift
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(tables.size());
  std::string data;
  for (const auto& [tag, table] : tables) {
    font += tag;
    Put32(font, Checksum(table));
    Put32(font, offset + static_cast<std::uint32_t>(data.size()));
    Put32(font, static_cast<std::uint32_t>(table.size()));
    data += table;
    data.resize((data.size() + 3) / 4 * 4, '\0');
  }
  return font + data;
}

}  // namespace quib::test
