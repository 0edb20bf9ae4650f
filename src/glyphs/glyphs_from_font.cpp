#include "glyphs/glyphs_from_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "errors/errors.h"
#include "font_file/decomposition.h"
#include "font_file/font_atlas.h"
#include "font_file/glyph_rendering.h"
#include "font_file/kerning.h"
#include "font_file/letter_case.h"
#include "font_file/messages.h"
#include "formats/picture/pixels.h"
#include "formats/text/character_names.h"
#include "game_font/font_measures.h"
#include "glyphs/messages.h"

namespace quib {

namespace {

// The font file's own measure of its capitals and small letters: the ink of H and of x.
constexpr char32_t kCapitalMeasured = U'H';
constexpr char32_t kSmallLetterMeasured = U'x';
// The characters the error names, at most.
constexpr std::size_t kCharactersNamed = 32;

RenderedGlyph Rendered(std::span<const unsigned char> bytes, unsigned face, int pixel_size,
                       char32_t letter) {
  const FontFace font(bytes, face, pixel_size);
  return font.Render(letter, kLargestPictureSide, kLargestPictureSide);
}

// The font's letter measured for a game's height, and the other letter with the game's other
// height, if both have it, to choose among the sizes that match the first.
struct HeightToMatch {
  char32_t letter;
  std::int64_t height;
  std::optional<std::int32_t> advance;  // the game's own glyph's, if it has the letter
};

// The size at which the letter's ink is the height, or the nearest: ink grows with the size, so
// the first size that reaches it or the one before. Hinting gives several sizes the same ink;
// among them the one whose other letter is nearest the game's other height, then whose letter
// advances nearest the game's own, then the smallest.
int SizeMatching(std::span<const unsigned char> bytes, unsigned face, HeightToMatch first,
                 std::optional<HeightToMatch> second) {
  const auto ink = [&](int size, char32_t letter) {
    return std::int64_t{Rendered(bytes, face, size, letter).height};
  };
  int low = 1, high = kLargestPixelSize;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (ink(middle, first.letter) >= first.height) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (ink(low, first.letter) != first.height) {
    const bool before_nearer = low > 1 && first.height - ink(low - 1, first.letter) <
                                              ink(low, first.letter) - first.height;
    return before_nearer ? low - 1 : low;
  }
  int best = low;
  std::pair<std::int64_t, std::int64_t> best_distance{std::numeric_limits<std::int64_t>::max(), 0};
  for (int size = low; size <= kLargestPixelSize; ++size) {
    const RenderedGlyph letter = Rendered(bytes, face, size, first.letter);
    if (letter.height != first.height) break;
    const std::pair<std::int64_t, std::int64_t> distance{
        second ? std::abs(ink(size, second->letter) - second->height) : 0,
        first.advance ? std::abs(std::int64_t{letter.advance} - *first.advance) : 0};
    if (distance < best_distance) {
      best = size;
      best_distance = distance;
    }
  }
  return best;
}

// Of sizes, the first at which the letter's ink is nearest the height.
int NearestSize(std::span<const unsigned char> bytes, unsigned face, const std::vector<int>& sizes,
                HeightToMatch letter) {
  QUIB_ASSERT(!sizes.empty());
  const auto distance = [&](int size) {
    return std::abs(std::int64_t{Rendered(bytes, face, size, letter.letter).height} -
                    letter.height);
  };
  int nearest = sizes.front();
  std::int64_t nearest_distance = distance(nearest);
  for (const int size : sizes) {
    const std::int64_t size_distance = distance(size);
    if (size_distance < nearest_distance) {
      nearest = size;
      nearest_distance = size_distance;
    }
  }
  return nearest;
}

// What a style adds to a letter beyond the plain one, in whole pixels, as FontFace::Render draws
// it: ink above the letter's top (outline, a shadow moved up, emboldening) and below the baseline
// (outline, a shadow moved down), and advance (the outline's two sides, emboldening).
struct StyleGrowth {
  std::int64_t above = 0, below = 0, advance = 0;
  std::int64_t Height() const { return above + below; }
};

StyleGrowth GrowthOf(const GlyphStyle& style) {
  const std::int64_t dy = style.shadow ? style.shadow->dy : 0;
  const std::int64_t bold = std::lround(style.bold);
  return {style.outline + std::max<std::int64_t>(0, -dy) + bold,
          style.outline + std::max<std::int64_t>(0, dy), 2 * std::int64_t{style.outline} + bold};
}

// The game's own pen advance for the letter: its first glyph's, as a game takes it.
std::optional<std::int32_t> AdvanceOf(const GameFont& game, char32_t letter) {
  for (const GlyphRecord& glyph : game.font.glyphs) {
    if (glyph.id == static_cast<std::int32_t>(letter)) return glyph.xadvance;
  }
  return std::nullopt;
}

bool OnlySmallLetters(const std::vector<char32_t>& characters) {
  bool any = false;
  for (const char32_t character : characters) {
    if (!IsLetter(character)) continue;
    if (!IsSmallLetter(character)) return false;
    any = true;
  }
  return any;
}

std::string CodesOf(const std::vector<char32_t>& characters) {
  std::string list;
  for (std::size_t i = 0; i < characters.size() && i < kCharactersNamed; ++i) {
    list += " " + CharacterText(static_cast<std::int32_t>(characters[i]));
  }
  if (characters.size() > kCharactersNamed) list += " ...";
  return list;
}

// The most kerning pairs the container holds after the game's glyphs and pairs and the new
// glyphs: its texture chunk must begin at an offset a signed 32-bit field can give.
std::size_t LargestNewKerningCount(const GameFont& game, std::size_t new_glyphs) {
  const std::uint64_t before_pairs =
      FileHeader::kSize + SizeChunk::kSize + GlyphTableHeader::kSize +
      (game.font.glyphs.size() + new_glyphs) * GlyphRecord::kSize + KerningTableHeader::kSize +
      game.font.kernings.size() * KerningRecord::kSize;
  const std::uint64_t largest_offset = std::numeric_limits<std::int32_t>::max();
  if (before_pairs > largest_offset) return 0;
  return static_cast<std::size_t>((largest_offset - before_pairs) / KerningRecord::kSize);
}

// The letter a character kerns as, kerning as bases: the base of a letter made of a base letter
// the game has (and the font file too) plus marks; any other itself.
char32_t KernedAs(char32_t character, const std::set<char32_t>& game_letters,
                  const FontFace& font) {
  const std::optional<Decomposition> parts = DecompositionOf(character);
  const bool as_base =
      parts && game_letters.contains(parts->base) && font.HasCharacter(parts->base);
  return as_base ? parts->base : character;
}

std::vector<KerningRecord> NewKerningPairs(std::span<const unsigned char> bytes, unsigned face,
                                           const FontFace& font, const GameFont& game,
                                           const std::vector<char32_t>& added, bool as_bases) {
  // A letter drawn in place of the game's keeps the game's kerning: pairs are new letters' only.
  std::set<char32_t> added_set(added.begin(), added.end());
  std::set<char32_t> all(added.begin(), added.end());
  std::set<char32_t> game_letters;
  for (const GlyphRecord& glyph : game.font.glyphs) {
    if (glyph.id < 0 || glyph.id > 0x10FFFF) continue;
    const auto character = static_cast<char32_t>(glyph.id);
    game_letters.insert(character);
    added_set.erase(character);
    if (font.HasCharacter(character)) all.insert(character);
  }
  // The letters the font file kerns, each with those that kern as it.
  std::map<char32_t, std::vector<char32_t>> kerning_as;
  for (const char32_t letter : all) {
    kerning_as[as_bases ? KernedAs(letter, game_letters, font) : letter].push_back(letter);
  }
  std::vector<char32_t> kerned;
  for (const auto& [letter, letters] : kerning_as) kerned.push_back(letter);
  std::set<std::pair<std::int32_t, std::int32_t>> listed;
  for (const KerningRecord& pair : game.font.kernings) listed.emplace(pair.first, pair.second);
  const std::size_t largest = LargestNewKerningCount(game, added.size());
  std::vector<KerningRecord> pairs;
  for (const KerningRecord& pair :
       FindKerningPairs(bytes, face, font.PixelSize(), kerned, largest)) {
    for (const char32_t first : kerning_as[static_cast<char32_t>(pair.first)]) {
      for (const char32_t second : kerning_as[static_cast<char32_t>(pair.second)]) {
        const auto ids =
            std::pair(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second));
        if (!added_set.contains(first) && !added_set.contains(second)) continue;
        if (listed.contains(ids)) continue;
        if (pairs.size() == largest) throw Exception(TooManyKerningPairsMessage(largest));
        pairs.push_back({ids.first, ids.second, pair.amount});
      }
    }
  }
  // In the order of the characters, first by first, as make-font lists them.
  std::sort(pairs.begin(), pairs.end(), [](const KerningRecord& a, const KerningRecord& b) {
    return std::pair(a.first, a.second) < std::pair(b.first, b.second);
  });
  return pairs;
}

GlyphsFromFont DrawGlyphs(std::span<const unsigned char> font_bytes, const GameFont& game,
                          const std::vector<char32_t>& characters,
                          const GlyphsFromFontOptions& options) {
  const FontMeasures& measures = game.measures;
  const std::int64_t baseline = BaselineToSetOn(measures);
  // The game's letters are measured with their style: the plain letter lies inside it.
  const StyleGrowth growth = GrowthOf(options.style);
  GlyphsFromFont drawn;
  drawn.face_name = FontFaceName(font_bytes, options.face);
  const ChosenSize size = ChooseGlyphSize(font_bytes, game, characters, options);
  drawn.pixel_size = size.pixel_size;
  drawn.matched = size.matched;
  const FontFace font(font_bytes, options.face, drawn.pixel_size);
  std::vector<char32_t> lacking;
  for (const char32_t character : characters) {
    if (!font.HasCharacter(character)) lacking.push_back(character);
  }
  if (!lacking.empty()) {
    throw Exception(FontLacksCharactersMessage(lacking.size(), CodesOf(lacking)));
  }
  std::uint64_t area = 0;
  for (const char32_t character : characters) {
    const RenderedGlyph rendered =
        font.Render(character, kLargestPictureSide, kLargestPictureSide, options.style);
    area += std::uint64_t{rendered.width} * rendered.height;
    if (!rendered.drawn || area > std::uint64_t{kLargestPictureSide} * kLargestPictureSide) {
      throw Exception(GlyphsTooLargeMessage(kLargestPictureSide));
    }
    GlyphToAdd glyph;
    glyph.character = character;
    glyph.picture = {rendered.width, rendered.height, {}};
    if (options.style.IsPlain()) {
      glyph.picture.pixels.resize(std::size_t{rendered.width} * rendered.height * kPixelBytes);
      for (std::size_t i = 0; i < rendered.coverage.size(); ++i) {
        unsigned char* pixel = &glyph.picture.pixels[i * kPixelBytes];
        std::copy(measures.colour.begin(), measures.colour.end(), pixel);
        pixel[3] = rendered.coverage[i];
      }
    } else {
      glyph.picture.pixels = rendered.colours;
    }
    glyph.xoffset = rendered.left;
    glyph.yoffset = static_cast<std::int32_t>(baseline - growth.below - rendered.top);
    glyph.xadvance = rendered.advance;
    drawn.added.glyphs.push_back(std::move(glyph));
  }
  drawn.kerning_read = font.IsSfnt();
  if (drawn.kerning_read) {
    drawn.added.kernings =
        NewKerningPairs(font_bytes, options.face, font, game, characters, options.kern_as_bases);
  }
  return drawn;
}

}  // namespace

ChosenSize ChooseGlyphSize(std::span<const unsigned char> font_bytes, const GameFont& game,
                           const std::vector<char32_t>& characters,
                           const GlyphsFromFontOptions& options) {
  const FontMeasures& measures = game.measures;
  BaselineToSetOn(measures);  // the letters are set on it, whatever their size
  ChosenSize drawn;
  if (options.pixel_size) {
    if (*options.pixel_size < 1 || *options.pixel_size > kLargestPixelSize) {
      throw Exception(FontSizeMessage(*options.pixel_size, kLargestPixelSize));
    }
    drawn.pixel_size = *options.pixel_size;
  } else {
    // A font of bitmaps is looked at in a size it holds, one of outlines where it is largest.
    const std::vector<int> bitmap_sizes = BitmapOnlySizes(font_bytes, options.face);
    const FontFace probe(font_bytes, options.face,
                         bitmap_sizes.empty() ? kLargestPixelSize : bitmap_sizes.front());
    // The game's heights the font file's plain letters can be held to: the game's letters are
    // measured with their style, and the plain letter lies inside it.
    const StyleGrowth growth = GrowthOf(options.style);
    const auto height_of = [&](char32_t letter, const std::optional<std::int64_t>& height) {
      if (!height || !probe.HasCharacter(letter)) return std::optional<HeightToMatch>();
      if (*height <= growth.Height()) {
        throw Exception(StyleTallerThanLettersMessage(growth.Height(), *height));
      }
      std::optional<std::int32_t> advance = AdvanceOf(game, letter);
      if (advance) *advance -= static_cast<std::int32_t>(growth.advance);
      return std::optional<HeightToMatch>({letter, *height - growth.Height(), advance});
    };
    // The cap height is matched, the x-height for small letters alone; the other breaks ties.
    std::optional<HeightToMatch> matched = height_of(kCapitalMeasured, measures.cap_height);
    std::optional<HeightToMatch> other = height_of(kSmallLetterMeasured, measures.x_height);
    drawn.matched = GlyphsFromFont::Matched::kCapHeight;
    if (other && (OnlySmallLetters(characters) || !matched)) {
      std::swap(matched, other);
      drawn.matched = GlyphsFromFont::Matched::kXHeight;
    }
    if (!matched) throw Exception(kFontLettersUnmeasuredMessage);
    if (!bitmap_sizes.empty()) {
      // Its letters grow by leaps, so none of its sizes is taken unasked; the user is told the
      // one that comes nearest.
      const bool cap_height = drawn.matched == GlyphsFromFont::Matched::kCapHeight;
      throw Exception(
          BitmapSizeToGiveMessage(PixelSizesText(bitmap_sizes),
                                  NearestSize(font_bytes, options.face, bitmap_sizes, *matched),
                                  matched->letter, cap_height ? "cap height" : "x-height",
                                  cap_height ? *measures.cap_height : *measures.x_height));
    }
    drawn.pixel_size = SizeMatching(font_bytes, options.face, *matched, other);
  }
  return drawn;
}

GlyphsFromFont DrawGlyphsFromFont(std::span<const unsigned char> font_bytes, const GameFont& game,
                                  const std::vector<char32_t>& characters,
                                  const GlyphsFromFontOptions& options) {
  QUIB_ASSERT(std::adjacent_find(characters.begin(), characters.end(),
                                 std::greater_equal<>()) == characters.end());  // sorted, each once
  return ReportingOutOfMemory([&] { return DrawGlyphs(font_bytes, game, characters, options); });
}

}  // namespace quib
