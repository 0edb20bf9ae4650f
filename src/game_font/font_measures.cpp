#include "game_font/font_measures.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "game_font/glyph_rectangle.h"
#include "game_font/messages.h"

namespace quib {

namespace {

// Letters whose ink stands on the baseline and reaches the cap height or the x-height, and no
// further either way, in Latin, Greek and Cyrillic.
constexpr std::u32string_view kCapitals = U"HEIZTXNMΗΙΤΝНТПШ";
constexpr std::u32string_view kSmallLetters = U"xzvwunmrотпш";

struct Ink {
  std::int64_t top;     // the first row with ink, below the line's top
  std::int64_t bottom;  // one past the last
};

// The part of the glyph's rectangle in the texture: a record may state any place and sides, and
// only this part holds pixels.
PixelRect InTexture(const GlyphRecord& glyph, const RgbaPicture& texture) {
  return GlyphRectangle(glyph).ClippedTo(texture.width, texture.height);
}

std::optional<Ink> InkOf(const GlyphRecord& glyph, const RgbaPicture& texture) {
  std::optional<Ink> ink;
  const PixelRect rect = InTexture(glyph, texture);
  for (std::int64_t y = rect.top; y < rect.bottom; ++y) {
    bool any = false;
    for (std::int64_t x = rect.left; x < rect.right && !any; ++x) {
      any = PixelAt(texture, x, y)[3] != 0;
    }
    if (!any) continue;
    const std::int64_t at = std::int64_t{glyph.yoffset} + (y - glyph.y);
    if (!ink) ink = Ink{at, at + 1};
    ink->bottom = at + 1;
  }
  return ink;
}

std::optional<std::int64_t> Middle(std::vector<std::int64_t> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

FontMeasures MeasureFont(const BitmapFont& font, const RgbaPicture& texture) {
  const FirstGlyphs first = font.Lookup();
  std::vector<std::int64_t> bottoms, cap_heights, x_heights;
  std::map<std::array<unsigned char, 3>, std::uint64_t> colours;
  const auto measure = [&](std::u32string_view letters, std::vector<std::int64_t>& heights) {
    for (const char32_t letter : letters) {
      const GlyphRecord* found = first.Find(static_cast<std::int32_t>(letter));
      if (found == nullptr) continue;
      const GlyphRecord& glyph = *found;
      const std::optional<Ink> ink = InkOf(glyph, texture);
      if (!ink) continue;
      bottoms.push_back(ink->bottom);
      heights.push_back(ink->bottom - ink->top);
      const PixelRect rect = InTexture(glyph, texture);
      for (std::int64_t y = rect.top; y < rect.bottom; ++y) {
        for (std::int64_t x = rect.left; x < rect.right; ++x) {
          const unsigned char* pixel = PixelAt(texture, x, y);
          if (pixel[3] == 0xFF) ++colours[{pixel[0], pixel[1], pixel[2]}];
        }
      }
    }
  };
  measure(kCapitals, cap_heights);
  measure(kSmallLetters, x_heights);
  FontMeasures measures;
  measures.baseline = Middle(bottoms);
  measures.cap_height = Middle(cap_heights);
  measures.x_height = Middle(x_heights);
  if (!colours.empty()) {
    measures.colour =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
  }
  return measures;
}

std::int64_t BaselineToSetOn(const FontMeasures& measures) {
  if (!measures.baseline) throw Exception(kGameLettersUnmeasuredMessage);
  return *measures.baseline;
}

}  // namespace quib
