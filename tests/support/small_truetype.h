#pragma once

#include <cstdint>
#include <string>

// A TrueType font file built byte by byte, independently of the code under test.
namespace quib::test {

// A font of two glyphs, 1000 units an em: glyph 0 empty, glyph 1 a filled square 500 units wide
// advancing 600. Every character from first to last maps to glyph 1 (one cmap group of format
// 13), so they all kern alike: a kern table (Microsoft's header, one format-0 subtable) moves
// glyph 1 after glyph 1 by kern_units. Tables: cmap, glyf, head, hhea, hmtx, kern, loca, maxp.
std::string SmallTrueTypeFont(char32_t first, char32_t last, std::int16_t kern_units);

}  // namespace quib::test
