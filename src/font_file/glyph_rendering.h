#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "font_file/glyph_style.h"

namespace quib {

// One character as the font draws it at the chosen size: its coverage (or, styled, its colours),
// and where it stands from the pen on the baseline, in whole pixels.
struct RenderedGlyph {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> coverage;  // width * height bytes, row after row from the top
  // A styled glyph's picture instead of coverage: width * height RGBA pixels, row after row.
  std::vector<unsigned char> colours;
  std::int32_t left = 0;     // from the pen to the bitmap's left edge
  std::int32_t top = 0;      // from the baseline up to the bitmap's top row
  std::int32_t advance = 0;  // the pen's advance
  bool drawn = true;         // false: larger than it may be, measured but not drawn (no coverage)
};

// A TrueType or OpenType font held in memory, set to one pixel size and rendered by FreeType
// with its default hinting and 8-bit antialiasing. The font's bytes are read by the caller, so
// FreeType never opens a file itself (on Windows it could not open every name); they must
// outlive the face.
class FontFace {
 public:
  // face_index: the face in a collection (0-based), 0 for a single font. Throws Exception when
  // FreeType cannot read the bytes as a font, when the file has no such face, or when the face
  // cannot be drawn at the size (naming the sizes of a face that holds only bitmaps).
  FontFace(std::span<const unsigned char> bytes, unsigned face_index, int pixel_size);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool HasCharacter(char32_t character) const;
  // An outline wider than largest_width or taller than largest_height pixels is measured from
  // its outline and not drawn, so that a glyph never takes more memory than the texture it must
  // fit. Throws Exception when FreeType cannot render it. The
  // character must be one HasCharacter accepts.
  //
  // A style other than the plain one gives the glyph's colours (PaintStyledGlyph): emboldened,
  // the strokes grow by style.bold to the right and upward, and so does the advance; outlined,
  // the fill moves right by style.outline, the outline runs that far around it and the advance
  // grows by twice that, so that neighbouring letters' outlines meet where their plain ink would;
  // the shadow adds to the box but not to the advance, as it falls under the next letter. The
  // baseline stays where the plain glyph has it. Its widths must be within kLargestStyleWidth.
  // Throws Exception for an outline or emboldening of a glyph the font holds as a bitmap.
  RenderedGlyph Render(char32_t character, std::uint32_t largest_width,
                       std::uint32_t largest_height, const GlyphStyle& style = {}) const;
  // From the line's top down to the baseline.
  std::int32_t Ascender() const;
  int PixelSize() const { return pixel_size_; }
  // How many faces the file holds (a collection holds several).
  unsigned FaceCount() const;
  // Whether the font is TrueType or OpenType (sfnt), whose kerning HarfBuzz reads; a Type 1 or
  // bitmap font file is drawn, but its kerning is not read.
  bool IsSfnt() const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  int pixel_size_;
};

// The pixel sizes of a face that holds bitmaps alone (a Windows .fon, a TrueType of bitmaps),
// smallest first: the only sizes it can be drawn at. Empty for a face of outlines, drawn at any
// size, and for bytes FreeType cannot read as that face (FontFace says why).
std::vector<int> BitmapOnlySizes(std::span<const unsigned char> bytes, unsigned face_index);

// The name a user knows a font file's face by: its family, and its style unless it is the
// regular one ("DejaVu Sans", "DejaVu Sans Bold"); empty when the file names none or is not a
// font FreeType reads.
std::string FontFaceName(std::span<const unsigned char> bytes, unsigned face_index);

}  // namespace quib
