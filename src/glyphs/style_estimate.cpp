#include "glyphs/style_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "errors/errors.h"
#include "game_font/glyph_rectangle.h"

namespace quib {

namespace {

// Ink: a pixel at least half opaque. Opaque enough that its colour is the paint's own.
constexpr unsigned char kInkAlpha = 128;
constexpr unsigned char kOpaqueAlpha = 224;
// Colours nearer than this on every channel count as one (block compression moves them a little).
constexpr int kSameColour = 24;
// A colour that paints fewer of the opaque pixels than this share (in percent) is an edge's blend.
constexpr std::uint64_t kLeastColourShare = 2;
// Where a shadow shows, at least this share of the bands on its side is wider than the outline.
constexpr double kShadowShare = 0.25;

// An RgbColour packed as 0xRRGGBB, to be counted and compared as one number.
using Colour = std::uint32_t;

int ColourDistance(Colour a, Colour b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

RgbColour RgbOf(Colour colour) {
  return {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
          static_cast<unsigned char>(colour)};
}

// A glyph's pixels, copied out of the texture.
struct GlyphPixels {
  std::int32_t width = 0, height = 0;
  std::vector<Colour> colours;
  std::vector<unsigned char> alphas;
  bool Ink(std::int32_t x, std::int32_t y) const { return alphas[y * width + x] >= kInkAlpha; }
};

std::vector<GlyphPixels> PixelsOfGlyphs(const BitmapFont& font, const RgbaPicture& texture) {
  std::vector<GlyphPixels> glyphs;
  for (const GlyphRecord& record : font.glyphs) {
    const PixelRect rect = GlyphRectangle(record);
    // Only the glyphs whose rectangle lies wholly in the texture are read.
    if (rect.Empty() || rect.ClippedTo(texture.width, texture.height) != rect) continue;
    GlyphPixels glyph{record.width, record.height, {}, {}};
    for (std::int32_t y = 0; y < record.height; ++y) {
      for (std::int32_t x = 0; x < record.width; ++x) {
        const unsigned char* pixel = PixelAt(texture, record.x + x, record.y + y);
        glyph.colours.push_back(Colour{pixel[0]} << 16 | Colour{pixel[1]} << 8 | pixel[2]);
        glyph.alphas.push_back(pixel[3]);
      }
    }
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

// Steps from each ink pixel to the nearest pixel that is not ink (outside the rectangle counts),
// across and down; 0 elsewhere.
std::vector<int> DepthOfInk(const GlyphPixels& glyph) {
  const std::int32_t w = glyph.width, h = glyph.height;
  std::vector<int> depth(glyph.alphas.size());
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      if (!glyph.Ink(x, y)) continue;
      const int up = y > 0 ? depth[(y - 1) * w + x] : 0;
      const int left = x > 0 ? depth[y * w + x - 1] : 0;
      depth[y * w + x] = std::min(up, left) + 1;
    }
  }
  for (std::int32_t y = h - 1; y >= 0; --y) {
    for (std::int32_t x = w - 1; x >= 0; --x) {
      if (!glyph.Ink(x, y)) continue;
      const int down = y + 1 < h ? depth[(y + 1) * w + x] : 0;
      const int right = x + 1 < w ? depth[y * w + x + 1] : 0;
      depth[y * w + x] = std::min({depth[y * w + x], down + 1, right + 1});
    }
  }
  return depth;
}

// How far colour lies from the way between a and b: a blend of the two at an edge lies on it.
int DistanceFromBlend(Colour colour, Colour a, Colour b) {
  int nearest = 256;
  for (int step = 1; step < 16; ++step) {
    Colour blend = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int from = static_cast<int>((a >> shift) & 0xFF);
      const int to = static_cast<int>((b >> shift) & 0xFF);
      blend |= static_cast<Colour>(from + (to - from) * step / 16) << shift;
    }
    nearest = std::min(nearest, ColourDistance(colour, blend));
  }
  return nearest;
}

// The colours that paint the opaque ink, most used first: near ones taken as one, blends of two
// more used ones (where fill meets outline) left out.
std::vector<Colour> MainColours(const std::vector<GlyphPixels>& glyphs) {
  std::map<Colour, std::uint64_t> counts;
  std::uint64_t opaque = 0;
  for (const GlyphPixels& glyph : glyphs) {
    for (std::size_t i = 0; i < glyph.colours.size(); ++i) {
      if (glyph.alphas[i] < kOpaqueAlpha) continue;
      ++counts[glyph.colours[i]];
      ++opaque;
    }
  }
  std::vector<std::pair<std::uint64_t, Colour>> by_count;
  for (const auto& [colour, count] : counts) by_count.emplace_back(count, colour);
  std::sort(by_count.rbegin(), by_count.rend());
  std::vector<std::pair<Colour, std::uint64_t>> clusters;
  for (const auto& [count, colour] : by_count) {
    const auto near = std::find_if(clusters.begin(), clusters.end(), [&](const auto& cluster) {
      return ColourDistance(cluster.first, colour) < kSameColour;
    });
    if (near == clusters.end()) {
      clusters.emplace_back(colour, count);
    } else {
      near->second += count;
    }
  }
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<Colour> main;
  for (const auto& [colour, count] : clusters) {
    if (count * 100 < opaque * kLeastColourShare) break;
    bool blend = false;
    for (std::size_t a = 0; a < main.size() && !blend; ++a) {
      for (std::size_t b = a + 1; b < main.size() && !blend; ++b) {
        blend = DistanceFromBlend(colour, main[a], main[b]) < kSameColour;
      }
    }
    if (!blend) main.push_back(colour);
  }
  return main;
}

// Of the main colours, the one whose opaque pixels lie deepest inside the ink on average.
Colour FillColour(const std::vector<GlyphPixels>& glyphs, const std::vector<Colour>& main) {
  std::vector<std::uint64_t> depth_sum(main.size()), count(main.size());
  for (const GlyphPixels& glyph : glyphs) {
    const std::vector<int> depth = DepthOfInk(glyph);
    for (std::size_t i = 0; i < glyph.colours.size(); ++i) {
      if (glyph.alphas[i] < kOpaqueAlpha) continue;
      for (std::size_t m = 0; m < main.size(); ++m) {
        if (ColourDistance(glyph.colours[i], main[m]) >= kSameColour) continue;
        depth_sum[m] += static_cast<std::uint64_t>(depth[i]);
        ++count[m];
        break;
      }
    }
  }
  std::size_t deepest = 0;
  for (std::size_t m = 1; m < main.size(); ++m) {
    // depth_sum[m] / count[m] > depth_sum[deepest] / count[deepest], without division.
    if (depth_sum[m] * count[deepest] > depth_sum[deepest] * count[m]) deepest = m;
  }
  return main[deepest];
}

// How much of a pixel's colour is the fill's rather than the nearest other main colour's, from 0
// to 1: an edge where the fill's coverage blends with the outline below it lies between.
double Fillness(Colour colour, Colour fill, const std::vector<Colour>& main) {
  Colour other = fill;
  int nearest = 256;
  for (const Colour candidate : main) {
    const int distance = ColourDistance(colour, candidate);
    if (candidate != fill && distance < nearest) nearest = distance, other = candidate;
  }
  double along = 0, length = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double from = (other >> shift) & 0xFF, to = (fill >> shift) & 0xFF;
    along += (((colour >> shift) & 0xFF) - from) * (to - from);
    length += (to - from) * (to - from);
  }
  return length == 0 ? 1 : std::clamp(along / length, 0.0, 1.0);
}

// The bands of ink of other colours than the fill's that run from a transparent pixel (or the
// rectangle's edge) to the fill, seen from one side: their widths, each pixel counted by how much
// of it is ink and not fill (so that edges between pixels count as the part of a pixel they
// cover), and the colours of their pixels counted from the transparent end.
struct Bands {
  std::map<int, std::uint64_t> widths;
  // colours_at[width][step]: how often each colour lies step pixels in a band that wide.
  std::map<int, std::vector<std::map<Colour, std::uint64_t>>> colours_at;

  // The width most bands have, of those wider than `above`.
  int MostCommonWidth(int above = -1) const {
    int width = 0;
    std::uint64_t most = 0;
    for (const auto& [band, count] : widths) {
      if (band > above && count > most) most = count, width = band;
    }
    return width;
  }
  // The share of bands wider than `above`, from 0 to 1.
  double ShareWider(int above) const {
    std::uint64_t wider = 0, all = 0;
    for (const auto& [band, count] : widths) {
      all += count;
      if (band > above) wider += count;
    }
    return all == 0 ? 0 : static_cast<double>(wider) / static_cast<double>(all);
  }
  // The colour most often in a band `width` wide, at steps first to last - 1 from its edge.
  Colour MostCommonColour(int width, int first, int last) const {
    std::map<Colour, std::uint64_t> counts;
    const auto found = colours_at.find(width);
    if (found == colours_at.end()) return 0;
    for (int step = first; step < last && step < static_cast<int>(found->second.size()); ++step) {
      for (const auto& [colour, count] : found->second[step]) counts[colour] += count;
    }
    Colour colour = 0;
    std::uint64_t most = 0;
    for (const auto& [candidate, count] : counts) {
      if (count > most) most = count, colour = candidate;
    }
    return colour;
  }
};

enum Side { kLeft, kRight, kTop, kBottom };

// Walks each line of each glyph from one side, recording its bands.
Bands BandsFrom(Side side, const std::vector<GlyphPixels>& glyphs, Colour fill,
                const std::vector<Colour>& main) {
  Bands bands;
  for (const GlyphPixels& glyph : glyphs) {
    const bool across = side == kLeft || side == kRight;
    const std::int32_t lines = across ? glyph.height : glyph.width;
    const std::int32_t length = across ? glyph.width : glyph.height;
    for (std::int32_t line = 0; line < lines; ++line) {
      std::vector<Colour> band;
      double width = 0;
      bool open = true;  // since the last transparent pixel, no fill yet
      for (std::int32_t step = 0; step < length; ++step) {
        const std::int32_t along = side == kLeft || side == kTop ? step : length - 1 - step;
        const std::int32_t x = across ? along : line, y = across ? line : along;
        const std::size_t at = static_cast<std::size_t>(y) * glyph.width + x;
        const double fillness = Fillness(glyph.colours[at], fill, main);
        const double not_fill = glyph.alphas[at] / 255.0 * (1 - fillness);
        if (!glyph.Ink(x, y)) {
          band.clear();
          width = not_fill;
          open = true;
        } else if (!open) {
          continue;
        } else if (fillness >= 0.5) {
          const int whole = static_cast<int>(std::lround(width + not_fill));
          if (whole <= 2 * kLargestStyleWidth) {
            ++bands.widths[whole];
            auto& colours = bands.colours_at[whole];
            colours.resize(std::max(colours.size(), band.size()));
            for (std::size_t i = 0; i < band.size(); ++i) ++colours[i][band[i]];
          }
          open = false;
        } else {
          band.push_back(glyph.colours[at]);
          width += not_fill;
        }
      }
    }
  }
  return bands;
}

GlyphStyle Estimate(const BitmapFont& font, const RgbaPicture& texture) {
  const std::vector<GlyphPixels> glyphs = PixelsOfGlyphs(font, texture);
  const std::vector<Colour> main = MainColours(glyphs);
  GlyphStyle style;
  if (main.empty()) return style;
  const Colour fill = FillColour(glyphs, main);
  style.fill = RgbOf(fill);
  if (main.size() == 1) return style;
  std::array<Bands, 4> bands;
  for (const Side side : {kLeft, kRight, kTop, kBottom}) {
    bands[side] = BandsFrom(side, glyphs, fill, main);
  }
  const int outline = std::min({bands[kLeft].MostCommonWidth(), bands[kRight].MostCommonWidth(),
                                bands[kTop].MostCommonWidth(), bands[kBottom].MostCommonWidth()});
  // How far beyond the outline the shadow reaches on each side: where the shadow is, many of
  // the bands are wider than the outline, far more than on the other side (where only curves
  // and slants, crossed aslant, make them wider).
  const auto shadow_reach = [&](Side side, Side opposite) {
    const double share = bands[side].ShareWider(outline);
    if (share < kShadowShare || share < 2 * bands[opposite].ShareWider(outline)) return 0;
    return bands[side].MostCommonWidth(outline) - outline;
  };
  const int dx = shadow_reach(kRight, kLeft) - shadow_reach(kLeft, kRight);
  const int dy = shadow_reach(kBottom, kTop) - shadow_reach(kTop, kBottom);
  style.outline = std::min(outline, kLargestStyleWidth);
  if (outline > 0) {
    // The outline alone lies on the sides away from the shadow.
    const Side plain = dx != 0 ? (dx > 0 ? kLeft : kRight) : (dy >= 0 ? kTop : kBottom);
    style.outline_colour = RgbOf(bands[plain].MostCommonColour(outline, 0, outline));
  }
  if (dx != 0 || dy != 0) {
    // The shadow shows beyond the outline, at the band's transparent end, least blended with the
    // outline where it reaches farthest.
    const bool across = std::abs(dx) >= std::abs(dy);
    const Side shadowed = across ? (dx > 0 ? kRight : kLeft) : (dy > 0 ? kBottom : kTop);
    const int reach = std::abs(across ? dx : dy);
    style.shadow = GlyphShadow{std::clamp(dx, -kLargestStyleWidth, kLargestStyleWidth),
                               std::clamp(dy, -kLargestStyleWidth, kLargestStyleWidth),
                               RgbOf(bands[shadowed].MostCommonColour(outline + reach, 0, reach))};
  }
  return style;
}

}  // namespace

GlyphStyle EstimateStyle(const BitmapFont& font, const RgbaPicture& texture) {
  return ReportingOutOfMemory([&] { return Estimate(font, texture); });
}

}  // namespace quib
