#pragma once

#include "font_file/glyph_rendering.h"
#include "font_file/glyph_style.h"

namespace quib {

// The box that holds a glyph's coverage and, when the style has an outline, that coverage grown
// by it (its silhouette, the fill and the stroke around it): their union, the greater coverage at
// each pixel, placed from the pen and the baseline as RenderedGlyph places a glyph.
RenderedGlyph CoverageUnion(const RenderedGlyph& fill, const RenderedGlyph& stroke);

// A styled glyph's picture, painted bottom to top as a painter would: the shadow (the silhouette
// moved), the outline (the silhouette in the outline's colour), the fill. The result's colours
// are width * height RGBA pixels, white where nothing is painted; its coverage is empty. Its
// left and top are those of the box that holds every layer; advance is given.
RenderedGlyph PaintStyledGlyph(const RenderedGlyph& fill, const RenderedGlyph& silhouette,
                               const GlyphStyle& style, std::int32_t advance);

}  // namespace quib
