#include "game_font/font_measures.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "errors/errors.h"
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

// The rows of the glyph's rectangle that lie in the texture, counted from its top: a record may
// state any height, and only these hold pixels.
struct Rows {
  std::int64_t first, end;
};

Rows RowsInTexture(const GlyphRecord& glyph, const RgbaPicture& texture) {
  const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{glyph.y});
  const std::int64_t end =
      std::min<std::int64_t>(glyph.height, std::int64_t{texture.height} - std::int64_t{glyph.y});
  return {first, std::max(first, end)};
}

std::optional<Ink> InkOf(const GlyphRecord& glyph, const RgbaPicture& texture) {
  const std::int64_t left = std::max<std::int64_t>(glyph.x, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{glyph.x} + glyph.width, texture.width);
  std::optional<Ink> ink;
  const Rows rows = RowsInTexture(glyph, texture);
  for (std::int64_t row = rows.first; row < rows.end; ++row) {
    const std::int64_t y = std::int64_t{glyph.y} + row;
    const unsigned char* pixels = &texture.pixels[static_cast<std::size_t>(y) * texture.width * 4];
    bool any = false;
    for (std::int64_t x = left; x < right && !any; ++x) any = pixels[x * 4 + 3] != 0;
    if (!any) continue;
    const std::int64_t at = std::int64_t{glyph.yoffset} + row;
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
      const Rows rows = RowsInTexture(glyph, texture);
      for (std::int64_t row = rows.first; row < rows.end; ++row) {
        const std::int64_t y = std::int64_t{glyph.y} + row;
        for (std::int64_t x = std::max<std::int64_t>(glyph.x, 0);
             x < std::min<std::int64_t>(std::int64_t{glyph.x} + glyph.width, texture.width); ++x) {
          const unsigned char* pixel =
              &texture.pixels[(static_cast<std::size_t>(y) * texture.width + x) * 4];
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
