// The style a game's letters are drawn in, told from their pixels alone: letters that make-font's
// renderer draws in a style are read back as that style, over Debian's DejaVu Sans and Nimbus
// Sans, whose letters neither party designed.

#include "glyphs/style_estimate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_file/font_atlas.h"
#include "formats/text/character_set.h"
#include "support/debian_fonts.h"

namespace quib {
namespace {

// Repackages a drawn atlas in the form EstimateStyle takes. Only the glyphs and the picture's size
// are copied, so the requested style reaches the estimator solely through the glyphs and the
// pixels, which are passed beside the font.
BitmapFont FontOf(const FontAtlas& atlas) {
  BitmapFont font;
  font.glyphs = atlas.glyphs;
  font.texture.scaleW = static_cast<std::int32_t>(atlas.picture.width);
  font.texture.scaleH = static_cast<std::int32_t>(atlas.picture.height);
  return font;
}

TEST(StyleEstimate, LettersDrawnInAStyleAreReadBackAsIt) {
  constexpr RgbColour kGold{0xFF, 0xC0, 0x40};
  constexpr RgbColour kRed{0xC0, 0x10, 0x10};
  // Fields a case leaves out keep GlyphStyle's defaults, so "plain white" tests the default style
  // itself. The last case has an outline and a shadow with a negative dx, so both effects must be
  // told apart in one picture.
  const struct {
    const char* name;
    GlyphStyle style;
  } cases[] = {
      {"plain white", {}},
      {"gold", {.fill = kGold}},
      {"outline 1", {.outline = 1}},
      {"outline 3 in red", {.fill = kGold, .outline = 3, .outline_colour = kRed}},
      {"shadow 2, 2", {.shadow = GlyphShadow{2, 2, {0x20, 0x20, 0x20}}}},
      {"outline 2, shadow -3, 1", {.outline = 2, .shadow = GlyphShadow{-3, 1, {0x40, 0x00, 0x80}}}},
  };
  for (const char* font_file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"}) {
    const std::vector<unsigned char> bytes = test::DebianFontBytes(font_file);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(font_file) + ", " + c.name);
      FontAtlasOptions options;
      options.pixel_size = 32;
      // The codes of A to Z and a to z, 52 letters.
      options.characters = ParseCharacterSet("65-90,97-122");
      options.style = c.style;
      const FontAtlas atlas = DrawGlyphAtlas(bytes, options);
      const GlyphStyle found = EstimateStyle(FontOf(atlas), atlas.picture);
      EXPECT_EQ(found.fill, c.style.fill);
      EXPECT_EQ(found.outline, c.style.outline);
      // With no outline no pixel shows its colour, so there is nothing to read back.
      if (c.style.outline > 0) {
        EXPECT_EQ(found.outline_colour, c.style.outline_colour);
      }
      // An assertion that ends the test, because the block below dereferences found.shadow, which
      // must not happen when it is empty.
      ASSERT_EQ(found.shadow.has_value(), c.style.shadow.has_value());
      if (c.style.shadow) {
        EXPECT_EQ(found.shadow->dx, c.style.shadow->dx);
        EXPECT_EQ(found.shadow->dy, c.style.shadow->dy);
        EXPECT_EQ(found.shadow->colour, c.style.shadow->colour);
      }
    }
  }
}

}  // namespace
}  // namespace quib
