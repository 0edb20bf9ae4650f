#include "font_file/mark_placement.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "font_file/glyph_rendering.h"
#include "font_file/harfbuzz_objects.h"
#include "font_file/messages.h"

namespace quib {

namespace {

std::int64_t WholePixels(std::int64_t value) { return (value + 32) >> 6; }

// Pixels around the base's ink that are not taken for the mark at the measuring size, where
// hinting may draw the base's edges a pixel aside in the accented letter.
constexpr int kMeasureRim = 2;

// Coverage on a canvas whose top left pixel stands at left, top from the pen on the baseline.
struct Ink {
  InkBox area;
  std::vector<unsigned char> coverage;  // area's width * height
  std::int64_t advance = 0;             // in 1/64 pixel

  unsigned char At(std::int64_t x, std::int64_t y) const {
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return 0;
    return coverage[static_cast<std::size_t>((y - area.top) * area.Width() + (x - area.left))];
  }
};

// A piece of ink: one glyph's bitmap at its place.
struct Piece {
  InkBox area;
  std::vector<unsigned char> coverage;
};

// FreeType's library and a face read from bytes, released together, so that a failure halfway
// leaves nothing behind.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  FreeTypeFace(std::span<const unsigned char> bytes, unsigned face_index) {
    if (FT_Init_FreeType(&library) != 0) throw Exception(kFreeTypeCannotStartMessage);
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                           static_cast<FT_Long>(face_index), &face) != 0) {
      face = nullptr;
      FT_Done_FreeType(library);
      throw Exception(kNotAFontMessage);
    }
  }
  ~FreeTypeFace() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

// The glyphs of a text as the font shapes and FreeType draws them, at one size.
class ShapingFace {
 public:
  ShapingFace(std::span<const unsigned char> bytes, unsigned face_index, int pixel_size)
      : freetype_(bytes, face_index), face_(freetype_.face) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
      throw Exception(CannotDrawAtSizeMessage(pixel_size, {}));
    }
    blob_.reset(hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                               nullptr, nullptr));
    hb_face_.reset(hb_face_create(blob_.get(), face_index));
    font_.reset(hb_font_create(hb_face_.get()));
    hb_ot_font_set_funcs(font_.get());
    // Positions in 1/64 pixel, as FreeType's.
    hb_font_set_scale(font_.get(), pixel_size * 64, pixel_size * 64);
  }

  // The text shaped with the font's own features (composition, marks on their bases) and drawn,
  // each glyph at its place, the greater coverage where they meet.
  Ink Draw(const std::u32string& text) const {
    const harfbuzz::Buffer buffer(hb_buffer_create());
    const std::vector<std::uint32_t> codes(text.begin(), text.end());
    hb_buffer_add_utf32(buffer.get(), codes.data(), static_cast<int>(codes.size()), 0,
                        static_cast<int>(codes.size()));
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font_.get(), buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
    std::vector<Piece> pieces;
    Ink ink;
    for (unsigned i = 0; i < count; ++i) {
      Piece piece = Drawn(glyphs[i].codepoint, text.front());
      const std::int64_t dx = WholePixels(ink.advance + positions[i].x_offset);
      const std::int64_t dy = -WholePixels(positions[i].y_offset);
      piece.area = {piece.area.left + dx, piece.area.top + dy, piece.area.right + dx,
                    piece.area.bottom + dy};
      ink.advance += positions[i].x_advance;
      pieces.push_back(std::move(piece));
    }
    bool first = true;
    for (const Piece& piece : pieces) {
      if (piece.area.Empty()) continue;
      ink.area = first ? piece.area
                       : InkBox{std::min(ink.area.left, piece.area.left),
                                std::min(ink.area.top, piece.area.top),
                                std::max(ink.area.right, piece.area.right),
                                std::max(ink.area.bottom, piece.area.bottom)};
      first = false;
    }
    ink.coverage.assign(static_cast<std::size_t>(ink.area.Width() * ink.area.Height()), 0);
    for (const Piece& piece : pieces) {
      for (std::int64_t y = piece.area.top; y < piece.area.bottom; ++y) {
        for (std::int64_t x = piece.area.left; x < piece.area.right; ++x) {
          unsigned char& target = ink.coverage[static_cast<std::size_t>(
              (y - ink.area.top) * ink.area.Width() + (x - ink.area.left))];
          target = std::max(
              target, piece.coverage[static_cast<std::size_t>(
                          (y - piece.area.top) * piece.area.Width() + (x - piece.area.left))]);
        }
      }
    }
    return ink;
  }

 private:
  Piece Drawn(unsigned glyph, char32_t character) const {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0 ||
        (face_->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
         FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)) {
      throw Exception(CannotRenderMessage(character));
    }
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    Piece piece;
    piece.area = {face_->glyph->bitmap_left, -std::int64_t{face_->glyph->bitmap_top},
                  std::int64_t{face_->glyph->bitmap_left} + bitmap.width,
                  std::int64_t{bitmap.rows} - face_->glyph->bitmap_top};
    piece.coverage.resize(std::size_t{bitmap.width} * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        unsigned char& target = piece.coverage[std::size_t{row} * bitmap.width + column];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
          target = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
          target = source[column];
        } else {
          throw Exception(NotCoverageMessage(character));
        }
      }
    }
    return piece;
  }

  FreeTypeFace freetype_;
  FT_Face face_;
  harfbuzz::Blob blob_;
  harfbuzz::Face hb_face_;
  harfbuzz::Font font_;
};

InkBox InkBoxOf(const Ink& ink) {
  InkBox box{ink.area.right, ink.area.bottom, ink.area.left, ink.area.top};
  for (std::int64_t y = ink.area.top; y < ink.area.bottom; ++y) {
    for (std::int64_t x = ink.area.left; x < ink.area.right; ++x) {
      if (ink.At(x, y) == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box.Empty() ? InkBox{} : box;
}

// The ink the accented letter has beyond its base's: its coverage where the base has less, and
// no base ink is within rim pixels (hinting may draw the base's edges a pixel aside in the
// accented letter), and within the box when one is given.
Ink MarkOf(const Ink& accented, const Ink& base, int rim, const std::optional<InkBox>& within) {
  Ink mark = accented;
  const auto near_base = [&](std::int64_t x, std::int64_t y) {
    for (std::int64_t dy = -rim; dy <= rim; ++dy) {
      for (std::int64_t dx = -rim; dx <= rim; ++dx) {
        if (base.At(x + dx, y + dy) > 0) return true;
      }
    }
    return false;
  };
  for (std::int64_t y = mark.area.top; y < mark.area.bottom; ++y) {
    for (std::int64_t x = mark.area.left; x < mark.area.right; ++x) {
      unsigned char& value = mark.coverage[static_cast<std::size_t>(
          (y - mark.area.top) * mark.area.Width() + (x - mark.area.left))];
      const bool outside = within && (x < within->left || x >= within->right || y < within->top ||
                                      y >= within->bottom);
      if (value <= base.At(x, y) || outside || (rim > 0 && near_base(x, y))) value = 0;
    }
  }
  return mark;
}

// Beside the stem: right of the letter's middle and reaching well down past its top, in its
// upper half. A mark above ends over the letter's top, one below begins under its middle.
MarkSide SideOf(const InkBox& base, const InkBox& mark) {
  // Twice the middles, in whole pixels.
  if (mark.top + mark.bottom >= base.top + base.bottom) return MarkSide::kBelow;
  const bool right = mark.left + mark.right > base.left + base.right;
  const bool down_past_top = 4 * (mark.bottom - base.top) > mark.Height();
  return right && down_past_top ? MarkSide::kBeside : MarkSide::kAbove;
}

// The mark's pixels at its ink box, in the fill colour with its coverage as alpha.
std::vector<unsigned char> Painted(const Ink& mark, const InkBox& box, const RgbColour& fill) {
  std::vector<unsigned char> colours(static_cast<std::size_t>(box.Width() * box.Height()) * 4);
  for (std::int64_t y = box.top; y < box.bottom; ++y) {
    for (std::int64_t x = box.left; x < box.right; ++x) {
      unsigned char* pixel =
          &colours[static_cast<std::size_t>((y - box.top) * box.Width() + (x - box.left)) * 4];
      std::copy(fill.begin(), fill.end(), pixel);
      pixel[3] = mark.At(x, y);
    }
  }
  return colours;
}

// The middle of the coverage across, weighted by it, in pixels from the pen.
double MiddleOf(const Ink& ink) {
  double sum = 0, weight = 0;
  for (std::int64_t y = ink.area.top; y < ink.area.bottom; ++y) {
    for (std::int64_t x = ink.area.left; x < ink.area.right; ++x) {
      sum += (x + 0.5) * ink.At(x, y);
      weight += ink.At(x, y);
    }
  }
  return weight > 0 ? sum / weight : 0;
}

// Whether the accented letter covers nearly all of its base's solid ink: a few pixels that
// hinting moves aside are allowed (one in five hundred; DejaVu's Å loses one in 270).
bool HoldsBaseWhole(const Ink& accented, const Ink& base) {
  constexpr unsigned char kSolid = 128, kBare = 64;
  constexpr std::int64_t kAllowedShare = 500;
  std::int64_t solid = 0, lost = 0;
  for (std::int64_t y = base.area.top; y < base.area.bottom; ++y) {
    for (std::int64_t x = base.area.left; x < base.area.right; ++x) {
      if (base.At(x, y) < kSolid) continue;
      ++solid;
      if (accented.At(x, y) < kBare) ++lost;
    }
  }
  return lost * kAllowedShare <= solid;
}

// The mark's geometry and its ink, drawn with the font at its size.
struct Measured {
  MarkGeometry geometry;
  Ink mark;
};

Measured Measure(const ShapingFace& font, char32_t accented, char32_t base, int rim,
                 const std::optional<InkBox>& within) {
  const Ink whole = font.Draw({accented});
  const Ink letter = font.Draw({base});
  Measured measured{{}, MarkOf(whole, letter, rim, within)};
  MarkGeometry& geometry = measured.geometry;
  geometry.base_ink = InkBoxOf(letter);
  geometry.mark_ink = InkBoxOf(measured.mark);
  geometry.base_middle = MiddleOf(letter);
  geometry.mark_middle = MiddleOf(measured.mark);
  geometry.extra_advance = WholePixels(whole.advance - letter.advance);
  geometry.base_whole = HoldsBaseWhole(whole, letter);
  if (!geometry.mark_ink.Empty() && !geometry.base_ink.Empty()) {
    geometry.side = SideOf(geometry.base_ink, geometry.mark_ink);
  }
  return measured;
}

// A styled glyph's colour and alpha at x, y from the pen on the baseline; transparent outside.
std::array<unsigned char, 4> PixelAt(const RenderedGlyph& glyph, std::int64_t x, std::int64_t y) {
  const std::int64_t column = x - glyph.left, row = y + glyph.top;
  if (column < 0 || row < 0 || column >= glyph.width || row >= glyph.height) return {};
  std::array<unsigned char, 4> pixel;
  std::copy_n(&glyph.colours[static_cast<std::size_t>(row * glyph.width + column) * 4], 4,
              pixel.begin());
  return pixel;
}

// Whether the accented letter's pixel is its mark's: more ink than the base's there, or fill
// where the base has its outline or shadow (a caron after the stem, over the stem's outline).
bool MarkPixel(const RenderedGlyph& whole, const RenderedGlyph& letter, std::int64_t x,
               std::int64_t y) {
  const std::array<unsigned char, 4> accented = PixelAt(whole, x, y), base = PixelAt(letter, x, y);
  return accented[3] > base[3] || (accented[3] > 0 && accented != base);
}

// The styled accented letter's pixels where they differ from its styled base's: the mark with
// its outline and shadow. Empty when the font has no glyph of its own for the accented letter.
bool PaintStyledMark(std::span<const unsigned char> bytes, unsigned face, char32_t accented,
                     char32_t base, int pixel_size, const GlyphStyle& style,
                     MarkPlacement& placement) {
  const FontFace font(bytes, face, pixel_size);
  if (!font.HasCharacter(accented) || !font.HasCharacter(base)) return false;
  const RenderedGlyph whole =
      font.Render(accented, kMarkMeasureSize * 4, kMarkMeasureSize * 4, style);
  const RenderedGlyph letter = font.Render(base, kMarkMeasureSize * 4, kMarkMeasureSize * 4, style);
  if (!whole.drawn || !letter.drawn) return false;
  InkBox box{std::int64_t{whole.left} + whole.width, whole.height - std::int64_t{whole.top},
             whole.left, -std::int64_t{whole.top}};
  for (std::int64_t y = -std::int64_t{whole.top}; y < whole.height - std::int64_t{whole.top}; ++y) {
    for (std::int64_t x = whole.left; x < whole.left + std::int64_t{whole.width}; ++x) {
      if (!MarkPixel(whole, letter, x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  placement.box = box.Empty() ? InkBox{} : box;
  placement.colours.assign(
      static_cast<std::size_t>(placement.box.Width() * placement.box.Height()) * 4, 0);
  for (std::int64_t y = placement.box.top; y < placement.box.bottom; ++y) {
    for (std::int64_t x = placement.box.left; x < placement.box.right; ++x) {
      if (!MarkPixel(whole, letter, x, y)) continue;
      const std::size_t from =
          static_cast<std::size_t>((y + whole.top) * whole.width + (x - whole.left)) * 4;
      std::copy_n(
          &whole.colours[from], 4,
          &placement
               .colours[static_cast<std::size_t>((y - placement.box.top) * placement.box.Width() +
                                                 (x - placement.box.left)) *
                        4]);
    }
  }
  return true;
}

}  // namespace

bool CanPlaceMarks(std::span<const unsigned char> font_bytes, unsigned face) {
  const FreeTypeFace font(font_bytes, face);
  return FT_IS_SFNT(font.face) && FT_IS_SCALABLE(font.face);
}

MarkPlacement PlaceMark(std::span<const unsigned char> font_bytes, unsigned face, char32_t accented,
                        char32_t base, int pixel_size, const GlyphStyle& style) {
  MarkPlacement placement;
  placement.measured =
      Measure(ShapingFace(font_bytes, face, kMarkMeasureSize), accented, base, kMeasureRim, {})
          .geometry;
  // At the size asked for, the mark is where the large one is, shrunk, give or take a pixel of
  // hinting: what differs elsewhere is the base drawn otherwise.
  const double shrink = static_cast<double>(pixel_size) / kMarkMeasureSize;
  const InkBox& large = placement.measured.mark_ink;
  const InkBox expected{static_cast<std::int64_t>(std::floor(large.left * shrink)) - 1,
                        static_cast<std::int64_t>(std::floor(large.top * shrink)) - 1,
                        static_cast<std::int64_t>(std::ceil(large.right * shrink)) + 1,
                        static_cast<std::int64_t>(std::ceil(large.bottom * shrink)) + 1};
  const Measured small =
      Measure(ShapingFace(font_bytes, face, pixel_size), accented, base, 0, expected);
  placement.at_size = small.geometry;
  // Hinting may move a small mark by a pixel; which side it stands on is the large one's.
  placement.at_size.side = placement.measured.side;
  if (style.DrawsMoreThanFill() &&
      PaintStyledMark(font_bytes, face, accented, base, pixel_size, style, placement)) {
    return placement;
  }
  placement.box = InkBoxOf(small.mark);
  placement.colours = Painted(small.mark, placement.box, style.fill);
  return placement;
}

}  // namespace quib
