// Composed letters in the texture a game reads: after compression, the game's base letter pixel
// for pixel in every 4 x 4 block its mark does not reach, as a decoder we did not write reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/picture/pixels.h"
#include "formats/text/character_names.h"
#include "formats/text/character_set.h"
#include "glyphs/add_glyphs.h"
#include "glyphs/composed_glyphs.h"
#include "glyphs/make_font.h"
#include "support/debian_fonts.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// Czech, whose accented letters all have their base letter in ASCII.
constexpr const char* kCzech =
    "U+00C1,U+00C9,U+00CD,U+00D3,U+00DA,U+00DD,U+00E1,U+00E9,U+00ED,U+00F3,U+00FA,U+00FD,"
    "U+010C-U+010F,U+011A,U+011B,U+0147,U+0148,U+0158-U+0161,U+0164,U+0165,U+016E,U+016F,"
    "U+017D,U+017E";

using Pixel = std::array<unsigned char, 4>;

Pixel PixelOf(const RgbaPicture& picture, std::int64_t x, std::int64_t y) {
  const unsigned char* p = PixelAt(picture, x, y);
  return {p[0], p[1], p[2], p[3]};
}

const GlyphRecord& RecordOf(const std::vector<GlyphRecord>& glyphs, char32_t character) {
  for (const GlyphRecord& glyph : glyphs) {
    if (glyph.id == static_cast<std::int32_t>(character)) return glyph;
  }
  ADD_FAILURE() << "no glyph " << CharacterText(static_cast<std::int32_t>(character));
  return glyphs.front();
}

struct Added {
  GameFont game;                     // as read before adding
  ComposedAndDrawn made;             // the composed letters' pictures, before compression
  std::vector<GlyphRecord> records;  // the output's
  bool grows = false;
  fs::path game_texture, texture;  // the DDS files: the game's and the output's
};

class ComposedInTexture : public ::testing::Test {
 protected:
  // A game made from DejaVu Sans at the size with its spacing marks, as NAME.xml and the DXT5
  // texture NAME.dds a game reads (the picture make-font writes beside them removed), and the
  // Czech letters composed into it, written as out.xml and out.dds.
  Added Add(int size, std::optional<TextureSize> texture) {
    FontAtlasOptions options;
    options.pixel_size = size;
    options.characters = ParseCharacterSet("32-126,U+00A8,U+00B4,U+02C7,U+02DA");
    if (texture) {
      options.texture_width = texture->width;
      options.texture_height = texture->height;
    }
    MakeFontFile(test::kDejaVuSansPath, folder_ / "game.quib", options, true);
    fs::remove(folder_ / "game.png");
    Added added;
    added.game = ReadGameFont(folder_ / "game.xml");
    added.made = ComposeAndDrawGlyphs(font_bytes_, added.game, ParseCharacterSet(kCzech), {});
    GameFont game = ReadGameFont(folder_ / "game.xml");
    const GlyphAddition addition = PlanGlyphAddition(game, added.made.glyphs.added, std::nullopt);
    WriteFontWithGlyphs(game, added.made.glyphs.added, addition, folder_ / "out.xml",
                        ExistingTarget::kReplace);
    added.records = ReadGameFont(folder_ / "out.xml").font.glyphs;
    added.grows = addition.grows;
    added.game_texture = folder_ / "game.dds";
    added.texture = folder_ / "out.dds";
    return added;
  }

  test::TempFolder folder_;
  std::vector<unsigned char> font_bytes_ = test::DejaVuSansBytes();
};

// Each composed letter's base, as the decoded textures hold it: every pixel of the game's base
// letter's rectangle in a block of the output that no pixel of the mark shares is the game's
// exactly, and the blocks hold nothing outside the letter's rectangle. The mark's pixels are
// those of the composed picture that are not the base letter's.
void ExpectBasesPixelForPixel(const Added& added, const RgbaPicture& game_texture,
                              const RgbaPicture& texture) {
  ASSERT_FALSE(added.made.composed.empty());
  for (const ComposedLetter& letter : added.made.composed) {
    SCOPED_TRACE(CharacterText(static_cast<std::int32_t>(letter.character)));
    const GlyphRecord& base = RecordOf(added.game.font.glyphs, letter.base);
    const GlyphRecord& glyph = RecordOf(added.records, letter.character);
    const GlyphToAdd* composed = nullptr;
    for (const GlyphToAdd& each : added.made.glyphs.added.glyphs) {
      if (each.character == letter.character) composed = &each;
    }
    ASSERT_TRUE(composed);
    // The base letter stands at its own offsets from the pen, within the glyph's rectangle.
    const std::int64_t dx = base.xoffset - glyph.xoffset, dy = base.yoffset - glyph.yoffset;
    const auto in_base = [&](std::int64_t u, std::int64_t v) {
      return u >= dx && v >= dy && u < dx + base.width && v < dy + base.height;
    };
    std::set<std::pair<std::int64_t, std::int64_t>> mark_blocks;
    for (std::int64_t v = 0; v < glyph.height; ++v) {
      for (std::int64_t u = 0; u < glyph.width; ++u) {
        const Pixel base_pixel = in_base(u, v)
                                     ? PixelOf(added.game.texture, base.x + u - dx, base.y + v - dy)
                                     : Pixel{0, 0, 0, 0};
        if (PixelOf(composed->picture, u, v) != base_pixel) {
          mark_blocks.emplace((glyph.x + u) / 4, (glyph.y + v) / 4);
        }
      }
    }
    ASSERT_FALSE(mark_blocks.empty()) << "a mark";
    std::size_t checked = 0, differing = 0;
    std::string first_difference;
    for (std::int64_t v = 0; v < base.height; ++v) {
      for (std::int64_t u = 0; u < base.width; ++u) {
        const std::int64_t x = glyph.x + dx + u, y = glyph.y + dy + v;
        if (mark_blocks.contains({x / 4, y / 4})) continue;
        ++checked;
        if (PixelOf(texture, x, y) != PixelOf(game_texture, base.x + u, base.y + v)) {
          if (differing++ == 0) {
            first_difference = std::to_string(u) + ", " + std::to_string(v);
          }
        }
      }
    }
    EXPECT_EQ(differing, 0u) << "of " << checked << " pixels of the base, first at "
                             << first_difference;
    EXPECT_GT(checked * 2, std::size_t(base.width) * base.height)
        << "the mark shares most of the base's blocks";
    const auto block_end = [](std::int64_t end) { return (end + 3) / 4 * 4; };
    for (std::int64_t y = glyph.y / 4 * 4; y < block_end(glyph.y + glyph.height); ++y) {
      for (std::int64_t x = glyph.x / 4 * 4; x < block_end(glyph.x + glyph.width); ++x) {
        const bool outside =
            x < glyph.x || y < glyph.y || x >= glyph.x + glyph.width || y >= glyph.y + glyph.height;
        if (outside) {
          EXPECT_EQ(PixelOf(texture, x, y)[3], 0) << "ink at " << x << ", " << y;
        }
      }
    }
  }
}

// Letter sizes and textures that put the base letters at every offset within their blocks, in
// a texture with room, in one that grows in height (the smallest that holds the game) and in one
// that grows in width (as tall as twice its width).
const struct {
  int size;
  std::optional<TextureSize> texture;
  bool grows;
} kGames[] = {{20, {{256, 256}}, false},
              {31, {{512, 512}}, false},
              {17, std::nullopt, true},
              {17, {{96, 192}}, true}};

TEST_F(ComposedInTexture, TheBaseIsTheGamesPixelForPixelAsImageMagickDecodesIt) {
  if (const auto why = test::WhyNoImageMagick()) GTEST_SKIP() << *why;
  for (const auto& game : kGames) {
    SCOPED_TRACE(std::to_string(game.size) + " px");
    const Added added = Add(game.size, game.texture);
    EXPECT_EQ(added.grows, game.grows);
    ExpectBasesPixelForPixel(added, test::DecodeDdsWithImageMagick(added.game_texture),
                             test::DecodeDdsWithImageMagick(added.texture));
  }
}

TEST_F(ComposedInTexture, TheBaseIsTheGamesPixelForPixelAsTheConverterDecodesIt) {
  for (const auto& game : kGames) {
    SCOPED_TRACE(std::to_string(game.size) + " px");
    const Added added = Add(game.size, game.texture);
    ExpectBasesPixelForPixel(added, added.game.texture, ReadGameFont(folder_ / "out.xml").texture);
  }
}

}  // namespace
}  // namespace quib
