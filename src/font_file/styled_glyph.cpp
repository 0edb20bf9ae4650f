/*
 * Merges layers of glyph coverage that share one pen position into a single glyph, either as
 * coverage or as RGBA colours. Both public functions work alike: BoxOf turns each layer into a
 * rectangle, Bounding joins these, EmptyOn makes a glyph of that size, and EachPixel walks each
 * layer into it. The joined box must hold every layer as moved, because EachPixel writes without
 * checking bounds.
 */
#include "font_file/styled_glyph.h"

#include <algorithm>
#include <vector>

#include "formats/picture/pixels.h"

namespace quib {

namespace {

// A rectangle of pixels from the pen (x to the right) and the baseline (y downward).
using Box = PixelRect;

// A glyph's top counts upward from the baseline while a box's y runs downward, hence the minus:
// top 10 and height 12 give y from -10 to 2.
Box BoxOf(const RenderedGlyph& glyph, std::int32_t dx = 0, std::int32_t dy = 0) {
  return {glyph.left + dx, dy - glyph.top, glyph.left + dx + static_cast<std::int32_t>(glyph.width),
          dy - glyph.top + static_cast<std::int32_t>(glyph.height)};
}

Box Bounding(const std::vector<Box>& boxes) {
  Box all;
  for (const Box& box : boxes) all = all.Joined(box);
  return all;
}

// The reverse of BoxOf. Only size and place are set, so the caller must size coverage or colours
// before painting; an empty box gives a default glyph.
RenderedGlyph EmptyOn(const Box& box) {
  RenderedGlyph glyph;
  if (box.Empty()) return glyph;
  glyph.width = static_cast<std::uint32_t>(box.right - box.left);
  glyph.height = static_cast<std::uint32_t>(box.bottom - box.top);
  glyph.left = static_cast<std::int32_t>(box.left);
  glyph.top = static_cast<std::int32_t>(-box.top);
  return glyph;
}

// Calls paint(index in the target, coverage) for each pixel of source, moved by dx, dy, that
// lies on target.
template <class Paint>
void EachPixel(const RenderedGlyph& source, std::int32_t dx, std::int32_t dy,
               const RenderedGlyph& target, Paint paint) {
  // Where the source's top left falls in the target: lefts of -2 and -5 give column 3, tops of 10
  // and 12 give row 2, before dx and dy. A negative sum would wrap to a huge index below.
  const std::int32_t column0 = source.left + dx - target.left;
  const std::int32_t row0 = target.top - source.top + dy;
  for (std::uint32_t row = 0; row < source.height; ++row) {
    for (std::uint32_t column = 0; column < source.width; ++column) {
      const std::size_t x = static_cast<std::size_t>(column0 + static_cast<std::int32_t>(column));
      const std::size_t y = static_cast<std::size_t>(row0 + static_cast<std::int32_t>(row));
      paint(y * target.width + x, source.coverage[std::size_t{row} * source.width + column]);
    }
  }
}

// Paints colour at coverage over the pixel below, as a painter lays paint over paint.
void PaintOver(unsigned char* pixel, const RgbColour& colour, unsigned coverage) {
  // Besides saving work, this keeps alpha above 0 for the division: no coverage over a transparent
  // pixel would divide by 0.
  if (coverage == 0) return;
  const unsigned below = pixel[3] * (255 - coverage);  // the pixel's share left showing, x 255
  const unsigned alpha = coverage * 255 + below;       // x 255
  for (int channel = 0; channel < 3; ++channel) {
    // Each colour weighs in by its share of the new alpha, rounded to nearest. White at coverage
    // 128 over opaque black: below is 32385, alpha 65025, and the channel becomes 128. Over a
    // transparent pixel below is 0, so the colour comes out unmixed.
    pixel[channel] = static_cast<unsigned char>(
        (colour[channel] * coverage * 255 + pixel[channel] * below + alpha / 2) / alpha);
  }
  pixel[3] = static_cast<unsigned char>((alpha + 127) / 255);
}

}  // namespace

RenderedGlyph CoverageUnion(const RenderedGlyph& fill, const RenderedGlyph& stroke) {
  RenderedGlyph both = EmptyOn(Bounding({BoxOf(fill), BoxOf(stroke)}));
  both.coverage.assign(std::size_t{both.width} * both.height, 0);
  for (const RenderedGlyph* layer : {&fill, &stroke}) {
    EachPixel(*layer, 0, 0, both, [&](std::size_t at, unsigned char coverage) {
      // The greater value, not the sum, so that where fill and stroke overlap the coverage cannot
      // pass 255.
      both.coverage[at] = std::max(both.coverage[at], coverage);
    });
  }
  return both;
}

RenderedGlyph PaintStyledGlyph(const RenderedGlyph& fill, const RenderedGlyph& silhouette,
                               const GlyphStyle& style, std::int32_t advance) {
  const std::int32_t shadow_dx = style.shadow ? style.shadow->dx : 0;
  const std::int32_t shadow_dy = style.shadow ? style.shadow->dy : 0;
  // The moved silhouette widens the box only when there is a shadow; the empty Box otherwise
  // stands in for it.
  RenderedGlyph painted =
      EmptyOn(Bounding({BoxOf(fill), BoxOf(silhouette),
                        style.shadow ? BoxOf(silhouette, shadow_dx, shadow_dy) : Box{}}));
  painted.advance = advance;
  painted.colours.resize(std::size_t{painted.width} * painted.height * 4);
  // Alpha stays at the 0 that resize gave it. This white never tints a painted edge, as PaintOver
  // gives a transparent pixel's colour no weight.
  for (std::size_t i = 0; i < painted.colours.size(); i += 4) {
    painted.colours[i] = painted.colours[i + 1] = painted.colours[i + 2] = 0xFF;
  }
  const auto layer = [&](const RenderedGlyph& coverage, std::int32_t dx, std::int32_t dy,
                         const RgbColour& colour) {
    EachPixel(coverage, dx, dy, painted, [&](std::size_t at, unsigned char value) {
      PaintOver(&painted.colours[at * 4], colour, value);
    });
  };
  // The order matters: the silhouette covers the fill's area too, so the fill must come last or
  // the outline would hide it.
  if (style.shadow) layer(silhouette, shadow_dx, shadow_dy, style.shadow->colour);
  if (style.outline > 0) layer(silhouette, 0, 0, style.outline_colour);
  layer(fill, 0, 0, style.fill);
  return painted;
}

}  // namespace quib
