/*
 * Opens one face of a font held in memory at one pixel size and turns its characters into 8-bit
 * coverage. The constructor does all the opening and checking, and the other methods rely on the
 * face it leaves. FreeType reads the font's bytes in place, so they must outlive the FontFace.
 * Render goes through the face's single glyph slot and copies the pixels out, so a result survives
 * the next call, but two threads must not render from one FontFace at once.
 */
#include "fonts/glyph_rendering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "fonts/messages.h"

namespace quib {

namespace {

// FreeType counts in 64ths of a pixel; adding 32 before the shift rounds to nearest: 90 gives 1
// and 100 gives 2.
std::int32_t WholePixels(FT_Pos value) { return static_cast<std::int32_t>((value + 32) >> 6); }

// The pixel sizes of a face that holds only bitmaps: "13, 16 and 20 px".
std::string BitmapSizes(FT_Face face) {
  std::string sizes;
  for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
    if (i > 0) sizes += i + 1 == face->num_fixed_sizes ? " and " : ", ";
    sizes += std::to_string(WholePixels(face->available_sizes[i].y_ppem));
  }
  return sizes + " px";
}

// Beyond any texture, and small enough that sums of areas stay far from overflowing.
constexpr std::int64_t kLargestMeasure = std::int64_t{1} << 20;

// A loaded outline too large to draw, measured from its box widened to whole pixels (each side
// at most kLargestMeasure); none when it may be drawn.
std::optional<RenderedGlyph> TooLarge(FT_GlyphSlot slot, std::uint32_t largest_width,
                                      std::uint32_t largest_height) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;  // a strike's bitmap is drawn
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // Left and bottom round down, right and top round up, so the box holds every pixel touched: xMin
  // -10 and xMax 130 give left -1, right 3 and width 4.
  const std::int64_t left = std::int64_t{box.xMin} >> 6;
  const std::int64_t top = (std::int64_t{box.yMax} + 63) >> 6;
  const std::int64_t width = ((std::int64_t{box.xMax} + 63) >> 6) - left;
  const std::int64_t height = top - (std::int64_t{box.yMin} >> 6);
  // A glyph exactly at the limits is still drawn.
  if (width <= largest_width && height <= largest_height) return std::nullopt;
  RenderedGlyph glyph;
  glyph.width = static_cast<std::uint32_t>(std::min(width, kLargestMeasure));
  glyph.height = static_cast<std::uint32_t>(std::min(height, kLargestMeasure));
  glyph.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
  glyph.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
  glyph.advance = WholePixels(slot->advance.x);
  // Tells the caller that only the measures are filled in; coverage stays empty.
  glyph.drawn = false;
  return glyph;
}

}  // namespace

struct FontFace::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, since FT_Done_FreeType destroys the faces still open in its library.
  // Either may be null when the constructor throws partway, and this still runs then, as library_
  // is already built.
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(std::span<const unsigned char> bytes, unsigned face_index, int pixel_size)
    : library_(std::make_unique<Library>()), pixel_size_(pixel_size) {
  if (FT_Init_FreeType(&library_->library) != 0) throw Exception(kFreeTypeCannotStartMessage);
  const auto open = [&](FT_Long index) {
    // Cleared before opening and again on failure, so that ~Library never frees a face already
    // released or never opened.
    library_->face = nullptr;
    if (FT_New_Memory_Face(library_->library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                           index, &library_->face) != 0) {
      library_->face = nullptr;
      throw Exception(kNotAFontMessage);
    }
  };
  // The number of faces is known only from an opened face, so face 0 comes first and is replaced
  // if another was asked for.
  open(0);
  const FT_Long faces = library_->face->num_faces;
  if (face_index >= static_cast<unsigned long>(faces)) {
    throw Exception(NoSuchFaceMessage(faces, face_index));
  }
  if (face_index != 0) {
    FT_Done_Face(library_->face);
    open(static_cast<FT_Long>(face_index));
  }
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(library_->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    const FT_Face face = library_->face;
    const bool bitmaps_only = !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0;
    throw Exception(CannotDrawAtSizeMessage(pixel_size, bitmaps_only ? BitmapSizes(face) : ""));
  }
}

// Defined here because unique_ptr needs the complete Library to delete it.
FontFace::~FontFace() = default;

bool FontFace::HasCharacter(char32_t character) const {
  // FreeType gives glyph index 0 to a character the font lacks.
  return FT_Get_Char_Index(library_->face, character) != 0;
}

unsigned FontFace::FaceCount() const { return static_cast<unsigned>(library_->face->num_faces); }

bool FontFace::IsSfnt() const { return FT_IS_SFNT(library_->face); }

RenderedGlyph FontFace::Render(char32_t character, std::uint32_t largest_width,
                               std::uint32_t largest_height) const {
  const FT_Face face = library_->face;
  // A character the font lacks is no error here: FreeType loads glyph 0, the font's missing-glyph
  // shape. HasCharacter tells the two apart.
  if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0) {
    throw Exception(CannotRenderMessage(character));
  }
  const FT_GlyphSlot slot = face->glyph;
  // Measured before rendering, so that no bitmap is ever allocated for an outline beyond the
  // limits.
  if (std::optional<RenderedGlyph> measured = TooLarge(slot, largest_width, largest_height)) {
    return *std::move(measured);
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    throw Exception(CannotRenderMessage(character));
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  RenderedGlyph glyph;
  glyph.width = bitmap.width;
  glyph.height = bitmap.rows;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = WholePixels(slot->advance.x);
  glyph.coverage.resize(std::size_t{glyph.width} * glyph.height);
  for (std::uint32_t row = 0; row < glyph.height; ++row) {
    // pitch is the distance in bytes between rows, which can differ from the width through padding
    // or one-bit pixels, so source and target rows step separately.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    unsigned char* target = glyph.coverage.data() + std::size_t{row} * glyph.width;
    // One-bit pixels run from the high bit down: column 10 is byte 1, mask 0x20. The pixel mode is
    // tested inside the loop, so a glyph without pixels, such as a space, passes in any mode and
    // keeps its advance.
    for (std::uint32_t column = 0; column < glyph.width; ++column) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A bitmap strike: one bit a pixel, full coverage or none.
        target[column] = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        target[column] = source[column];
      } else {
        throw Exception(NotCoverageMessage(character));
      }
    }
  }
  return glyph;
}

std::int32_t FontFace::Ascender() const {
  // The size's scaled metrics are in 64ths of a pixel too, and depend on the pixel size set in the
  // constructor.
  return WholePixels(library_->face->size->metrics.ascender);
}

}  // namespace quib
