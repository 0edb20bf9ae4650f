// Accented letters composed from a game's own letters: the game's base letter pixel for pixel, the
// mark where the font file puts it, a capital's flatter mark, the caron after a stem, kerning as
// the base letter's; and the letters that cannot be composed drawn from the font file.
#include "glyphs/composed_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "font_file/mark_placement.h"
#include "formats/picture/pixels.h"
#include "formats/text/character_set.h"
#include "game_font/glyph_rectangle.h"
#include "glyphs/make_font.h"
#include "support/debian_fonts.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// ASCII and the spacing marks a game may have.
constexpr const char* kWithMarks = "32-126,U+00A8,U+00B4,U+00B8,U+02C7,U+02DA,U+02DB,U+0131";
constexpr const char* kWithoutMarks = "32-126";

// A pixel's colour and alpha at x from the pen, y from the line's top.
using Pixels = std::map<std::pair<std::int64_t, std::int64_t>, std::array<unsigned char, 4>>;

Pixels PixelsOf(const RgbaPicture& picture, std::int64_t left, std::int64_t top) {
  Pixels pixels;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const unsigned char* p = PixelAt(picture, x, y);
      if (p[3] != 0) pixels[{left + x, top + y}] = {p[0], p[1], p[2], p[3]};
    }
  }
  return pixels;
}

Pixels PixelsOf(const GlyphToAdd& glyph) {
  return PixelsOf(glyph.picture, glyph.xoffset, glyph.yoffset);
}

// A glyph of the game's, from its texture.
Pixels PixelsOf(const GameFont& game, char32_t character) {
  for (const GlyphRecord& glyph : game.font.glyphs) {
    if (glyph.id != static_cast<std::int32_t>(character)) continue;
    return PixelsOf(GlyphPicture(game.texture, glyph), glyph.xoffset, glyph.yoffset);
  }
  ADD_FAILURE() << "the game has no " << static_cast<std::uint32_t>(character);
  return {};
}

// The box of the pixels the accented letter has and its base has not, or has otherwise.
InkBox MarkBoxOf(const Pixels& accented, const Pixels& base) {
  InkBox box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const auto& [place, pixel] : accented) {
    const auto found = base.find(place);
    if (found != base.end() && found->second == pixel) continue;
    box = {std::min(box.left, place.first), std::min(box.top, place.second),
           std::max(box.right, place.first + 1), std::max(box.bottom, place.second + 1)};
  }
  return box;
}

// The middle across of those pixels, weighted by their alpha.
double MarkMiddleOf(const Pixels& accented, const Pixels& base) {
  double sum = 0, weight = 0;
  for (const auto& [place, pixel] : accented) {
    const auto found = base.find(place);
    if (found != base.end() && found->second == pixel) continue;
    sum += (place.first + 0.5) * pixel[3];
    weight += pixel[3];
  }
  return sum / weight;
}

InkBox InkBoxOf(const Pixels& pixels) { return MarkBoxOf(pixels, {}); }

std::string Text(const InkBox& box) {
  return std::to_string(box.left) + "," + std::to_string(box.top) + " to " +
         std::to_string(box.right) + "," + std::to_string(box.bottom);
}

class ComposedGlyphs : public ::testing::Test {
 protected:
  // A game made from DejaVu Sans at the size, unpacked, so that its pixels are those drawn before
  // the texture's compression.
  GameFont Game(int size, const char* characters) {
    FontAtlasOptions options;
    options.pixel_size = size;
    options.characters = ParseCharacterSet(characters);
    options.texture_width = options.texture_height = 512;
    const std::string name = "game" + std::to_string(++games_);
    MakeFontFile(test::kDejaVuSansPath, folder_ / (name + ".quib"), options, true);
    // The picture is read only when it is the newer: written a moment after the texture, it may
    // share its time on a file system that counts in coarser steps (so under Wine).
    std::filesystem::last_write_time(
        folder_ / (name + ".png"),
        std::filesystem::last_write_time(folder_ / (name + ".dds")) + std::chrono::seconds(2));
    return ReadGameFont(folder_ / (name + ".xml"));
  }

  ComposedAndDrawn Compose(const GameFont& game, const std::vector<char32_t>& characters,
                           std::optional<int> size = std::nullopt) {
    return ComposeAndDrawGlyphs(font_bytes_, game, characters, {.drawing = {size, 0}});
  }

  // The letter as the font file draws it at the size, and its base letter.
  std::pair<Pixels, Pixels> FontsOwn(const GameFont& game, char32_t accented, char32_t base,
                                     int size) {
    const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes_, game, {base, accented}, {size, 0});
    return {PixelsOf(drawn.added.glyphs[drawn.added.glyphs[0].character == accented ? 0 : 1]),
            PixelsOf(drawn.added.glyphs[drawn.added.glyphs[0].character == base ? 0 : 1])};
  }

  const GlyphToAdd& Glyph(const ComposedAndDrawn& made, char32_t character) {
    for (const GlyphToAdd& glyph : made.glyphs.added.glyphs) {
      if (glyph.character == character) return glyph;
    }
    ADD_FAILURE() << "no glyph " << static_cast<std::uint32_t>(character);
    return made.glyphs.added.glyphs.front();
  }

  const ComposedLetter* Composition(const ComposedAndDrawn& made, char32_t character) {
    for (const ComposedLetter& letter : made.composed) {
      if (letter.character == character) return &letter;
    }
    return nullptr;
  }

  test::TempFolder folder_;
  std::vector<unsigned char> font_bytes_ = test::DejaVuSansBytes();
  int games_ = 0;
};

TEST_F(ComposedGlyphs, TheBaseIsTheGamesLetterAndTheMarkStandsWhereTheFontPutsIt) {
  // The game is DejaVu Sans itself, so the font's own accented letter at the game's size is where
  // the mark must be; at 36 px the font's measure is scaled further than at 24.
  const struct {
    int size;
    std::optional<int> drawn_at;  // the font file drawn at another size than the game's
    const char* game_characters;
    char32_t accented, base;
    ComposedLetter::MarkFrom from;
  } cases[] = {
      {24, {}, kWithMarks, U'č', U'c', ComposedLetter::MarkFrom::kGame},
      {24, {}, kWithMarks, U'ů', U'u', ComposedLetter::MarkFrom::kGame},
      {24, {}, kWithMarks, U'é', U'e', ComposedLetter::MarkFrom::kGame},
      {36, {}, kWithMarks, U'č', U'c', ComposedLetter::MarkFrom::kGame},
      {36, 24, kWithMarks, U'č', U'c', ComposedLetter::MarkFrom::kGame},
      {36, 24, kWithMarks, U'ó', U'o', ComposedLetter::MarkFrom::kGame},
      {36, {}, kWithMarks, U'Ů', U'U', ComposedLetter::MarkFrom::kGame},
      {24, {}, kWithoutMarks, U'č', U'c', ComposedLetter::MarkFrom::kFont},
      {24, {}, kWithoutMarks, U'ő', U'o', ComposedLetter::MarkFrom::kFont},
      {24, {}, kWithoutMarks, U'ď', U'd', ComposedLetter::MarkFrom::kFont},
      {30, {}, kWithoutMarks, U'Č', U'C', ComposedLetter::MarkFrom::kFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " px, U+" + std::to_string(c.accented));
    const GameFont game = Game(c.size, c.game_characters);
    const ComposedAndDrawn made = Compose(game, {c.accented}, c.drawn_at);
    const ComposedLetter* letter = Composition(made, c.accented);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->base, c.base);
    EXPECT_EQ(letter->from, c.from);
    const Pixels composed = PixelsOf(Glyph(made, c.accented));
    const Pixels base = PixelsOf(game, c.base);
    // Every pixel of the game's letter is in the composed one as it was.
    for (const auto& [place, pixel] : base) {
      const auto found = composed.find(place);
      ASSERT_NE(found, composed.end());
      EXPECT_EQ(found->second, pixel) << place.first << "," << place.second;
    }
    const auto [own, own_base] = FontsOwn(game, c.accented, c.base, c.size);
    const InkBox mark = MarkBoxOf(composed, base), expected = MarkBoxOf(own, own_base);
    if (c.from == ComposedLetter::MarkFrom::kFont) {
      EXPECT_EQ(Text(mark), Text(expected));
    } else {
      // The game's spacing mark may be a pixel wider than the font's mark on the letter, its
      // outline falling otherwise within its pixels: its middle is within half a pixel.
      EXPECT_EQ(mark.bottom, expected.bottom) << Text(mark) << " against " << Text(expected);
      EXPECT_NEAR(MarkMiddleOf(composed, base), MarkMiddleOf(own, own_base), 0.5)
          << Text(mark) << " against " << Text(expected);
      EXPECT_EQ(mark.Height(), expected.Height()) << "the capital's flatter mark";
    }
  }
}

TEST_F(ComposedGlyphs, ACapitalTakesTheFlatterMarkAndACaronAfterAStemStandsBesideIt) {
  const GameFont game = Game(24, kWithMarks);
  const ComposedAndDrawn made = Compose(game, {U'Č', U'č', U'ď', U'Ľ'});
  const InkBox small = MarkBoxOf(PixelsOf(Glyph(made, U'č')), PixelsOf(game, U'c'));
  const InkBox capital = MarkBoxOf(PixelsOf(Glyph(made, U'Č')), PixelsOf(game, U'C'));
  EXPECT_LT(capital.Height(), small.Height()) << "the capital's mark is the small letter's";
  EXPECT_EQ(capital.Width(), small.Width());
  EXPECT_EQ(Composition(made, U'Č')->from, ComposedLetter::MarkFrom::kGameFlattened);

  for (const auto& [accented, base] : {std::pair{U'ď', U'd'}, std::pair{U'Ľ', U'L'}}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(accented));
    const InkBox letter = InkBoxOf(PixelsOf(game, base));
    const InkBox mark = MarkBoxOf(PixelsOf(Glyph(made, accented)), PixelsOf(game, base));
    EXPECT_GT(mark.bottom, letter.top) << "above the letter, not beside its stem";
    EXPECT_GT(mark.left + mark.right, letter.left + letter.right) << "not after the stem";
    EXPECT_EQ(Composition(made, accented)->from, ComposedLetter::MarkFrom::kFont);
    EXPECT_EQ(Composition(made, accented)->mark, U"\u2019");
  }
  // The font gives ď more room than d; the composed letter takes it.
  const GlyphsFromFont own = DrawGlyphsFromFont(font_bytes_, game, {U'd', U'ď'}, {24, 0});
  EXPECT_EQ(Glyph(made, U'ď').xadvance - own.added.glyphs[0].xadvance,
            own.added.glyphs[1].xadvance - own.added.glyphs[0].xadvance);
}

TEST_F(ComposedGlyphs, AComposedLetterKernsAsItsBase) {
  GameFont game = Game(24, kWithMarks);
  game.font.kernings = {{'T', 'c', -3}, {'c', 'o', -2}, {'c', 'c', -1}, {'T', U'č', -5}};
  const ComposedAndDrawn made = Compose(game, {U'ć', U'č'});
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> pairs;
  for (const KerningRecord& pair : made.glyphs.added.kernings) {
    EXPECT_TRUE(pairs.emplace(std::pair{pair.first, pair.second}, pair.amount).second)
        << "listed twice: " << pair.first << " " << pair.second;
  }
  const std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> expected = {
      {{'T', U'ć'}, -3},  {{U'č', 'o'}, -2},  {{U'ć', 'o'}, -2}, {{U'č', 'c'}, -1},
      {{U'ć', 'c'}, -1},  {{'c', U'č'}, -1},  {{'c', U'ć'}, -1}, {{U'č', U'č'}, -1},
      {{U'č', U'ć'}, -1}, {{U'ć', U'č'}, -1}, {{U'ć', U'ć'}, -1}};
  EXPECT_EQ(pairs, expected) << "T č is the game's own, kept as it lists it";
  EXPECT_EQ(
      Glyph(made, U'č').xadvance, 0 + [&] {
        for (const GlyphRecord& glyph : game.font.glyphs) {
          if (glyph.id == 'c') return glyph.xadvance;
        }
        return -1;
      }());
}

TEST_F(ComposedGlyphs, LettersWithoutTheirBaseOrWithoutMarksAreDrawnFromTheFontFile) {
  // í needs the dotless ı, which this game lacks; й's base и is not the game's; Ŧ's bar is no
  // mark; DejaVu Sans draws Å anew, its A lower under the ring.
  const GameFont game = Game(24, kWithoutMarks);
  const std::vector<char32_t> characters = {U'Å', U'í', U'č', U'ŧ', U'й'};
  const ComposedAndDrawn made = Compose(game, characters);
  ASSERT_EQ(made.composed.size(), 1u);
  EXPECT_EQ(made.composed[0].character, U'č');
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes_, game, {U'Å', U'í', U'ŧ', U'й'}, {});
  EXPECT_EQ(made.glyphs.pixel_size, drawn.pixel_size);
  for (const GlyphToAdd& glyph : drawn.added.glyphs) {
    SCOPED_TRACE(static_cast<std::uint32_t>(glyph.character));
    EXPECT_EQ(Glyph(made, glyph.character).picture.pixels, glyph.picture.pixels);
  }
  // With the dotless ı, í is composed from it. The game's ASCII ^ is no circumflex, and its
  // cedilla is not the comma Latvian's ķ takes: the font file's marks are.
  const GameFont with_marks = Game(24, kWithMarks);
  const ComposedAndDrawn more = Compose(with_marks, {U'â', U'í', U'ķ'});
  ASSERT_EQ(more.composed.size(), 3u);
  EXPECT_EQ(Composition(more, U'í')->base, U'ı');
  EXPECT_EQ(Composition(more, U'í')->from, ComposedLetter::MarkFrom::kGame);
  EXPECT_EQ(Composition(more, U'â')->from, ComposedLetter::MarkFrom::kFont);
  EXPECT_EQ(Composition(more, U'ķ')->from, ComposedLetter::MarkFrom::kFont);
}

}  // namespace
}  // namespace quib
