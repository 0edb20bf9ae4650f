#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "font_file/glyph_style.h"
#include "formats/picture/pixels.h"

namespace quib {

// A box of ink in pixels: a rectangle whose x is to the right of the pen and y down from the
// baseline (or, for a picture's own ink, from the picture's top left).
using InkBox = PixelRect;

// Where the mark stands against its letter's ink: above or below it, or beside its stem, as the
// caron of ď, ť, ľ and Ľ, which fonts draw as an apostrophe after the stem.
enum class MarkSide { kAbove, kBelow, kBeside };

// A font's mark on a letter, as the font places it: the ink the accented letter has beyond its
// base letter's, drawn at one pen position.
struct MarkGeometry {
  InkBox base_ink, mark_ink;
  // The middles of their coverage across, from the pen: unlike an ink box's edges, free of where
  // a glyph's outline falls within its pixels.
  double base_middle = 0, mark_middle = 0;
  MarkSide side = MarkSide::kAbove;
  std::int64_t extra_advance = 0;  // the accented letter's advance beyond its base's
  // Whether the accented letter holds its base letter whole: false when the font draws it anew
  // (DejaVu's Å cuts the A's apex for its ring), and the base and mark cannot be told apart.
  bool base_whole = true;
};

struct MarkPlacement {
  // At kMarkMeasureSize, where a pixel is a small part of the letter, to be scaled.
  MarkGeometry measured;
  // At the size asked for, hinted as the font draws it there: exact for a letter of that height.
  MarkGeometry at_size;
  // The mark's own pixels at the size asked for, in the style asked for: width * height RGBA
  // pixels, row after row, at box from the pen; capitals' flatter marks come with their letter.
  InkBox box;
  std::vector<unsigned char> colours;
};

// The size a mark's place is measured at.
inline constexpr int kMarkMeasureSize = 256;

// Whether PlaceMark can read the font's marks: a TrueType or OpenType font of outlines, which
// HarfBuzz shapes and FreeType draws at any size. Throws Exception when the bytes are not a font.
bool CanPlaceMarks(std::span<const unsigned char> font_bytes, unsigned face);

// Where the TrueType or OpenType font (its file's bytes, the face) puts the marks of the accented
// character on its base letter: the accented character shaped by HarfBuzz (its own glyph when the
// font has one, else the base and marks placed by the font's anchors) against the base letter
// alone. The mark's pixels are drawn at pixel_size in the style (plain: in its fill colour, the
// coverage as alpha). Empty ink boxes when the font draws no mark on the letter. Throws Exception
// when the bytes are not a font or FreeType cannot draw a glyph.
MarkPlacement PlaceMark(std::span<const unsigned char> font_bytes, unsigned face, char32_t accented,
                        char32_t base, int pixel_size, const GlyphStyle& style);

}  // namespace quib
