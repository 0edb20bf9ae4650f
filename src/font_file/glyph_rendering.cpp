/*
 * Turns one character of an in-memory font into pixels through FreeType, as plain coverage or
 * dressed in a style. Loading a character fills the face's glyph slot, and an outline found there
 * is measured against the largest size before it is rasterised. A plain glyph is then rendered in
 * the slot itself; a styled one is altered there, copied out, and its fill and stroke are rendered
 * from separate copies before being painted together. Each Render overwrites the slot, so calls on
 * one FontFace must not overlap, although the method is const. Failures while drawing become
 * exceptions, whereas the two free functions at the end open the bytes themselves and answer with
 * an empty result.
 */
#include "font_file/glyph_rendering.h"

#include <ft2build.h>

#include <string_view>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "font_file/messages.h"
#include "font_file/styled_glyph.h"

namespace quib {

namespace {

// FreeType's 26.6 values count 64ths of a pixel, so adding 32 before the shift rounds to the
// nearest pixel, halves upward: 95 gives 1, 96 gives 2 and -32 gives 0.
std::int32_t WholePixels(FT_Pos value) { return static_cast<std::int32_t>((value + 32) >> 6); }

// The pixel sizes of a face that holds only bitmaps, smallest first.
std::vector<int> BitmapSizesOf(FT_Face face) {
  std::vector<int> sizes;
  if (FT_IS_SCALABLE(face)) return sizes;
  for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
    sizes.push_back(WholePixels(face->available_sizes[i].y_ppem));
  }
  std::sort(sizes.begin(), sizes.end());
  // Strikes may share a height and differ in width, or round to the same pixel size. std::unique
  // drops only neighbouring repeats, so it needs the sorted order.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

// Beyond any texture, and small enough that sums of areas stay far from overflowing.
constexpr std::int64_t kLargestMeasure = std::int64_t{1} << 20;

// How far a style reaches beyond the glyph's outline on each side, in whole pixels.
struct Reach {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// The outline reaches out on all four sides, the shadow only on the sides it moves toward. With
// outline 1 and a shadow of dx 3, dy -2, the reach is left 1, top 3, right 4, bottom 1.
Reach ReachOf(const GlyphStyle& style) {
  const std::int64_t dx = style.shadow ? style.shadow->dx : 0;
  const std::int64_t dy = style.shadow ? style.shadow->dy : 0;
  return {style.outline + std::max<std::int64_t>(0, -dx),
          style.outline + std::max<std::int64_t>(0, -dy),
          style.outline + std::max<std::int64_t>(0, dx),
          style.outline + std::max<std::int64_t>(0, dy)};
}

// A loaded outline too large to draw, with what its style adds on each side, measured from its
// box widened to whole pixels (each side at most kLargestMeasure); none when it may be drawn.
std::optional<RenderedGlyph> TooLarge(FT_GlyphSlot slot, std::uint32_t largest_width,
                                      std::uint32_t largest_height, const Reach& reach,
                                      std::int32_t advance) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;  // a strike's bitmap is drawn
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // The low edges round down and the high edges round up, so that partly covered pixels count.
  // With no reach, xMin -10 and xMax 130 give left -1 and right 3, a width of 4. The control box
  // also encloses off-curve points, so it can be larger than the ink.
  const std::int64_t left = (std::int64_t{box.xMin} >> 6) - reach.left;
  const std::int64_t top = ((std::int64_t{box.yMax} + 63) >> 6) + reach.top;
  const std::int64_t width = ((std::int64_t{box.xMax} + 63) >> 6) + reach.right - left;
  const std::int64_t height = top - (std::int64_t{box.yMin} >> 6) + reach.bottom;
  if (width <= largest_width && height <= largest_height) return std::nullopt;
  RenderedGlyph glyph;
  glyph.width = static_cast<std::uint32_t>(std::min(width, kLargestMeasure));
  glyph.height = static_cast<std::uint32_t>(std::min(height, kLargestMeasure));
  glyph.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
  glyph.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
  glyph.advance = advance;
  glyph.drawn = false;
  return glyph;
}

// A rendered bitmap's coverage, 8-bit or one bit a pixel, at left and top from the pen.
RenderedGlyph CoverageOf(const FT_Bitmap& bitmap, std::int32_t left, std::int32_t top,
                         char32_t character) {
  RenderedGlyph glyph;
  glyph.width = bitmap.width;
  glyph.height = bitmap.rows;
  glyph.left = left;
  glyph.top = top;
  glyph.coverage.resize(std::size_t{glyph.width} * glyph.height);
  for (std::uint32_t row = 0; row < glyph.height; ++row) {
    // The pitch is the signed step to the next row down and may include padding, so it can't be
    // replaced by the width. The cast keeps the product signed when the pitch is negative.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    unsigned char* target = glyph.coverage.data() + std::size_t{row} * glyph.width;
    for (std::uint32_t column = 0; column < glyph.width; ++column) {
      // The leftmost pixel is a byte's highest bit: column 10 tests 0x20 in byte 1.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A bitmap strike: one bit a pixel, full coverage or none.
        target[column] = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        target[column] = source[column];
      } else {
        // Reached only when there is a pixel to read, so an empty bitmap, such as a space's,
        // passes whatever its mode.
        throw Exception(NotCoverageMessage(character));
      }
    }
  }
  return glyph;
}

struct GlyphRelease {
  void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using HeldGlyph = std::unique_ptr<FT_GlyphRec, GlyphRelease>;

struct StrokerRelease {
  void operator()(FT_Stroker stroker) const { FT_Stroker_Done(stroker); }
};

// The later FreeType calls consume the glyph they are given, so each works on a copy and the
// caller's glyph can be used again.
HeldGlyph CopyOf(FT_Glyph glyph, char32_t character) {
  FT_Glyph copy = nullptr;
  if (FT_Glyph_Copy(glyph, &copy) != 0) throw Exception(CannotRenderMessage(character));
  return HeldGlyph(copy);
}

// Runs a FreeType call that replaces the held glyph on success and leaves it on failure.
template <class Call>
void Replace(HeldGlyph& held, char32_t character, Call call) {
  // Ownership is given up during the call because FreeType may destroy the old glyph and store
  // another pointer. Whichever pointer remains is held again before the throw, so nothing leaks or
  // is freed twice.
  FT_Glyph glyph = held.release();
  const FT_Error error = call(&glyph);
  held.reset(glyph);
  if (error != 0) throw Exception(CannotRenderMessage(character));
}

RenderedGlyph CoverageOfGlyph(FT_Glyph glyph, char32_t character) {
  HeldGlyph drawn = CopyOf(glyph, character);
  Replace(drawn, character, [](FT_Glyph* replaced) {
    return FT_Glyph_To_Bitmap(replaced, FT_RENDER_MODE_NORMAL, nullptr, 1);
  });
  // The cast holds because the conversion above has succeeded, and FreeType leaves a glyph that is
  // already a bitmap as it is. That is how a font's own bitmap can still take a fill colour or a
  // shadow.
  const auto* bitmap = reinterpret_cast<const FT_BitmapGlyphRec*>(drawn.get());
  return CoverageOf(bitmap->bitmap, bitmap->left, bitmap->top, character);
}

// The coverage of a stroke radius pixels to each side of the glyph's outline.
RenderedGlyph StrokeCoverage(FT_Library library, FT_Glyph glyph, int radius, char32_t character) {
  FT_Stroker stroker_made = nullptr;
  if (FT_Stroker_New(library, &stroker_made) != 0) throw Exception(CannotRenderMessage(character));
  const std::unique_ptr<FT_StrokerRec_, StrokerRelease> stroker(stroker_made);
  // The radius is in 64ths of a pixel too: an outline of 2 is passed as 128.
  FT_Stroker_Set(stroker.get(), FT_Fixed{radius} * 64, FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);
  HeldGlyph stroked = CopyOf(glyph, character);
  Replace(stroked, character,
          [&](FT_Glyph* replaced) { return FT_Glyph_Stroke(replaced, stroker.get(), 1); });
  return CoverageOfGlyph(stroked.get(), character);
}

// The loaded glyph drawn in the style (FontFace::Render says how it stands).
RenderedGlyph RenderStyled(FT_Library library, FT_GlyphSlot slot, char32_t character,
                           std::uint32_t largest_width, std::uint32_t largest_height,
                           const GlyphStyle& style) {
  // Bold is rounded to 64ths: 1.5 becomes 96, and a value below 1/128 becomes 0, which leaves the
  // outline alone and doesn't refuse a bitmap glyph.
  const FT_Pos strength = std::lround(style.bold * 64);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (strength > 0) {
      // Emboldening grows the strokes by half the strength on each side; moved by that half, the
      // ink still starts where it did and stands on the baseline.
      if (FT_Outline_Embolden(&slot->outline, strength) != 0) {
        throw Exception(CannotRenderMessage(character));
      }
      FT_Outline_Translate(&slot->outline, strength / 2, strength / 2);
    }
    // Moving the fill right makes room for the outline on its left, so the outlined letter starts
    // where the plain ink would. This must precede the measuring and copying below, which read the
    // slot's outline.
    FT_Outline_Translate(&slot->outline, FT_Pos{style.outline} * 64, 0);
  } else if (style.outline > 0 || strength > 0) {
    throw Exception(BitmapCannotBeStyledMessage(character));
  }
  // An advance of 640 with bold 1 and outline 2 gives (640 + 64) / 64 + 4 = 15 pixels. For a
  // bitmap glyph both additions are zero by now.
  const std::int32_t advance = WholePixels(slot->advance.x + strength) + 2 * style.outline;
  if (std::optional<RenderedGlyph> measured =
          TooLarge(slot, largest_width, largest_height, ReachOf(style), advance)) {
    return *std::move(measured);
  }
  FT_Glyph loaded = nullptr;
  if (FT_Get_Glyph(slot, &loaded) != 0) throw Exception(CannotRenderMessage(character));
  const HeldGlyph glyph(loaded);
  const RenderedGlyph fill = CoverageOfGlyph(glyph.get(), character);
  // Without an outline the fill is its own silhouette, so no stroker is needed.
  if (style.outline == 0) return PaintStyledGlyph(fill, fill, style, advance);
  // The stroke covers only a band along the edge. Joining it with the fill keeps the inside of
  // thick letters from being left hollow.
  const RenderedGlyph silhouette =
      CoverageUnion(fill, StrokeCoverage(library, glyph.get(), style.outline, character));
  return PaintStyledGlyph(fill, silhouette, style, advance);
}

}  // namespace

// Owns the FreeType handles apart from FontFace, so that they are released even when its
// constructor throws. The face goes first, since closing the library also destroys the faces still
// open in it; the null checks cover a construction that stopped early.
struct FontFace::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(std::span<const unsigned char> bytes, unsigned face_index, int pixel_size)
    : library_(std::make_unique<Library>()), pixel_size_(pixel_size) {
  if (FT_Init_FreeType(&library_->library) != 0) throw Exception(kFreeTypeCannotStartMessage);
  const auto open = [&](FT_Long index) {
    // Cleared so that a failed reopening leaves no pointer to the face already released, which the
    // destructor would free a second time.
    library_->face = nullptr;
    if (FT_New_Memory_Face(library_->library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                           index, &library_->face) != 0) {
      library_->face = nullptr;
      throw Exception(kNotAFontMessage);
    }
  };
  // Face 0 is opened first to learn how many faces there are, so a wrong index gets its own
  // message: with 3 faces, index 3 is refused. Any other face then replaces it.
  open(0);
  const FT_Long faces = library_->face->num_faces;
  if (face_index >= static_cast<unsigned long>(faces)) {
    throw Exception(NoSuchFaceMessage(faces, face_index));
  }
  if (face_index != 0) {
    FT_Done_Face(library_->face);
    open(static_cast<FT_Long>(face_index));
  }
  // A width of 0 means the same as the height. A face of bitmaps fails here when no strike
  // matches, and the message then lists its sizes; for a scalable face that list is empty.
  if (FT_Set_Pixel_Sizes(library_->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    throw Exception(CannotDrawAtSizeMessage(pixel_size, BitmapSizesOf(library_->face)));
  }
}

FontFace::~FontFace() = default;

bool FontFace::HasCharacter(char32_t character) const {
  // Glyph 0 is the font's missing-glyph shape, so index 0 means the character isn't mapped.
  return FT_Get_Char_Index(library_->face, character) != 0;
}

unsigned FontFace::FaceCount() const { return static_cast<unsigned>(library_->face->num_faces); }

bool FontFace::IsSfnt() const { return FT_IS_SFNT(library_->face); }

RenderedGlyph FontFace::Render(char32_t character, std::uint32_t largest_width,
                               std::uint32_t largest_height, const GlyphStyle& style) const {
  // These limits bound the reach used in measuring: at most 64 of outline plus 64 of shadow, 128
  // pixels on a side.
  QUIB_ASSERT(style.outline >= 0 && style.outline <= kLargestStyleWidth && style.bold >= 0 &&
              style.bold <= kLargestStyleWidth &&
              (!style.shadow || (std::abs(style.shadow->dx) <= kLargestStyleWidth &&
                                 std::abs(style.shadow->dy) <= kLargestStyleWidth)));
  const FT_Face face = library_->face;
  if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0) {
    throw Exception(CannotRenderMessage(character));
  }
  const FT_GlyphSlot slot = face->glyph;
  if (!style.IsPlain()) {
    return RenderStyled(library_->library, slot, character, largest_width, largest_height, style);
  }
  if (std::optional<RenderedGlyph> measured =
          TooLarge(slot, largest_width, largest_height, {}, WholePixels(slot->advance.x))) {
    return *std::move(measured);
  }
  // A strike arrives already as a bitmap, so only other formats need rendering.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    throw Exception(CannotRenderMessage(character));
  }
  RenderedGlyph glyph = CoverageOf(slot->bitmap, slot->bitmap_left, slot->bitmap_top, character);
  // CoverageOf knows only the bitmap and leaves the advance at 0, so it is set here.
  glyph.advance = WholePixels(slot->advance.x);
  return glyph;
}

std::int32_t FontFace::Ascender() const {
  // The metrics belong to the size the constructor set, and are in 64ths of a pixel.
  return WholePixels(library_->face->size->metrics.ascender);
}

std::vector<int> BitmapOnlySizes(std::span<const unsigned char> bytes, unsigned face_index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::vector<int> sizes;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                         static_cast<FT_Long>(face_index), &face) == 0) {
    // No pixel size has to be set first: the strikes are listed as soon as the face is open.
    sizes = BitmapSizesOf(face);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return sizes;
}

std::string FontFaceName(std::span<const unsigned char> bytes, unsigned face_index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::string name;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                         static_cast<FT_Long>(face_index), &face) == 0) {
    // Copied because the name strings belong to the face and go with it below.
    if (face->family_name) name = face->family_name;
    const std::string_view style = face->style_name ? face->style_name : "";
    // A style without a family gives no name at all. Only the exact words are left out, so "Book
    // Oblique" is still appended.
    if (!name.empty() && !style.empty() && style != "Regular" && style != "Book") {
      name += " ";
      name += style;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return name;
}

}  // namespace quib
