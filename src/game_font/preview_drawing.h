#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"

namespace quib {

// A font to draw a preview with: its records, its decoded texture, and the label drawn above its
// text when fonts are compared (empty: no label). The label is drawn with the font's own glyphs,
// or, when it lacks one of the label's letters, with the first other font that has them all.
struct PreviewFont {
  const BitmapFont* font = nullptr;
  const RgbaPicture* texture = nullptr;
  std::u32string label;
};

struct PreviewOptions {
  int scale = 1;  // whole pixels per pixel of the font, 1 to kLargestPreviewScale
  bool boxes = false;
  // A grey on which white glyphs, black outlines and coloured glyphs all show.
  std::array<unsigned char, 3> background{0x60, 0x60, 0x70};
};

inline constexpr int kLargestPreviewScale = 16;

// The most pixels a preview blends or paints, its glyphs, boxes and lines together: as many as
// four pictures of the largest size hold. A text whose glyphs stand side by side blends each
// pixel of its picture about once; only glyphs piled on one another, over and over, come near.
inline constexpr std::uint64_t kLargestPreviewWork =
    std::uint64_t{4} * kLargestPictureSide * kLargestPictureSide;

// The height of a line of the font: the lowest bottom of a glyph's rectangle below the top of
// the line (yoffset + height). The container holds no line height of its own; this is the least
// distance at which no line's glyphs reach into the next line's.
std::int64_t PreviewLineHeight(const BitmapFont& font);

struct Preview {
  RgbaPicture picture;
  // The characters of the text a font lacks, each once in the order met, per font.
  std::vector<std::vector<char32_t>> missing;
};

// Draws lines of text with each font in turn, one below the other, as a game draws a bitmap font:
// each glyph's pixels (the first glyph of its character) over the background with their alpha,
// at the pen plus xoffset and the line's top plus yoffset; the pen moves by xadvance, and by the
// kerning amount of a pair before its second character. A character the font lacks is a marked
// box as tall as the line. The same glyph drawn again and again at one place (a character that
// does not move the pen, repeated) costs each of its pixels a bounded number of blends, with the
// same result. Throws Exception when the picture would pass kLargestPictureSide, and when drawing
// it would take more than kLargestPreviewWork blends and paints (glyphs piled on one another).
Preview DrawPreview(const std::vector<std::u32string>& lines, const std::vector<PreviewFont>& fonts,
                    const PreviewOptions& options);

}  // namespace quib
