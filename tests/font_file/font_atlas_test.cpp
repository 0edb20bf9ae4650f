// The atlas a font file becomes: every glyph exactly as FreeType draws it, where its record says,
// with FreeType's metrics, and no two rectangles overlapping.

#include "font_file/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "support/child_process.h"
#endif

#include "errors/errors.h"
#include "formats/text/character_set.h"
#include "support/debian_fonts.h"
#include "support/failure_message.h"

namespace quib {
namespace {

// Holds the atlas built from DejaVu Sans against the same font drawn by a second, direct use of
// FreeType. The parameterized test takes the records in the order of the characters asked for,
// compares metrics and alpha glyph by glyph, and marks the pixels each rectangle covers, so that
// the rest of the picture can then be checked for stray ink. Further tests cover the automatic
// texture size, characters the font lacks and the messages of failures. The last one runs in a
// child process, since it lowers the address space limit.
const char* const kDejaVuSans = test::kDejaVuSansPath;

// FreeType used directly, as a user of the library would, to hold the atlas against.
class ReferenceFace {
 public:
  // A width of 0 tells FreeType to use the height for both. The checks are EXPECT because gtest's
  // ASSERT macros return from the function, which a constructor does not allow.
  explicit ReferenceFace(int pixel_size) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, kDejaVuSans, 0, &face_), 0);
    EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size)), 0);
  }
  // The face goes first: closing the library also destroys the faces still open in it, so the
  // other order would release this one twice.
  ~ReferenceFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  // The slot belongs to the face and is overwritten by the next load, so a caller must finish with
  // one glyph before rendering another.
  FT_GlyphSlot Render(char32_t character) {
    EXPECT_EQ(FT_Load_Char(face_, character, FT_LOAD_RENDER), 0);
    return face_->glyph;
  }
  // FreeType keeps this in 64ths of a pixel, so 1984 becomes 31. It depends on the pixel size set
  // in the constructor.
  int Ascender() const { return static_cast<int>(face_->size->metrics.ascender >> 6); }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Four bytes a pixel, alpha last, rows without gaps: at width 64, pixel (3, 2) has its alpha at (2
// * 64 + 3) * 4 + 3 = 527. Nothing is checked here, so the caller must keep x and y inside the
// picture.
unsigned char AlphaAt(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
  return picture.pixels[(std::size_t{y} * picture.width + x) * 4 + 3];
}

// True when two rectangles come closer than the spacing on both axes. With a at 0, 10 wide, and
// spacing 1, b at x 11 is clear of it and b at 10 is not. An empty rectangle takes no room, so it
// never overlaps.
bool Overlap(const GlyphRecord& a, const GlyphRecord& b, int spacing) {
  if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return false;
  return a.x < b.x + b.width + spacing && b.x < a.x + a.width + spacing &&
         a.y < b.y + b.height + spacing && b.y < a.y + a.height + spacing;
}

struct AtlasCase {
  const char* name;
  int pixel_size;
  const char* characters;
  // Padding is transparent margin inside a record's rectangle; spacing is the gap between
  // rectangles, outside both.
  std::uint32_t padding;
  std::uint32_t spacing;
};

class FontAtlasTest : public testing::TestWithParam<AtlasCase> {};

TEST_P(FontAtlasTest, HoldsFreeTypesOwnGlyphsWhereTheRecordsSay) {
  const AtlasCase& param = GetParam();
  FontAtlasOptions options;
  options.pixel_size = param.pixel_size;
  options.characters = ParseCharacterSet(param.characters);
  options.padding = param.padding;
  options.spacing = param.spacing;
  const FontAtlas atlas = BuildFontAtlas(test::DejaVuSansBytes(), options);
  const RgbaPicture& picture = atlas.picture;
  // Must stop the test on failure, as the loop below uses one index for both lists.
  ASSERT_EQ(atlas.glyphs.size(), options.characters.size());
  EXPECT_TRUE(atlas.missing.empty());

  ReferenceFace reference(param.pixel_size);
  std::vector<bool> covered(std::size_t{picture.width} * picture.height);
  const int padding = static_cast<int>(param.padding);
  for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
    const GlyphRecord& glyph = atlas.glyphs[i];
    SCOPED_TRACE("character " + std::to_string(glyph.id));
    ASSERT_EQ(static_cast<char32_t>(glyph.id), options.characters[i]);
    const FT_GlyphSlot slot = reference.Render(options.characters[i]);
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph without ink, such as a space, gets no padding, so its record stays empty.
    const int margin = bitmap.width == 0 || bitmap.rows == 0 ? 0 : padding;
    EXPECT_EQ(glyph.width, static_cast<int>(bitmap.width) + 2 * margin);
    EXPECT_EQ(glyph.height, static_cast<int>(bitmap.rows) + 2 * margin);
    EXPECT_EQ(glyph.xoffset, slot->bitmap_left - margin);
    // The offset runs down from the top of the line, while bitmap_top counts up from the baseline:
    // ascender 31, top 24 and margin 2 give 5.
    EXPECT_EQ(glyph.yoffset, reference.Ascender() - slot->bitmap_top - margin);
    EXPECT_EQ(glyph.xadvance, slot->advance.x >> 6);
    EXPECT_EQ(slot->advance.x % 64, 0);  // hinted advances are whole pixels
    EXPECT_EQ(glyph.page, 0);
    EXPECT_EQ(glyph.chnl, 15);
    // These four are ASSERTs because the pixel loop reads the picture and writes the covered flags
    // at these places without further checks.
    ASSERT_GE(glyph.x, 0);
    ASSERT_GE(glyph.y, 0);
    ASSERT_LE(glyph.x + glyph.width, static_cast<int>(picture.width));
    ASSERT_LE(glyph.y + glyph.height, static_cast<int>(picture.height));
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        const int column = x - margin;
        const int row = y - margin;
        // Decided before the buffer is read: with a margin of 2, x 0 is column -1 - 1 = -2, which
        // is padding and must be transparent.
        const bool inside = column >= 0 && row >= 0 && column < static_cast<int>(bitmap.width) &&
                            row < static_cast<int>(bitmap.rows);
        // Rows are stepped by pitch, the bytes from one row to the next, which may be more than
        // the width.
        const unsigned char expected = inside ? bitmap.buffer[row * bitmap.pitch + column] : 0;
        ASSERT_EQ(AlphaAt(picture, glyph.x + x, glyph.y + y), expected)
            << "at " << x << ", " << y << " in the rectangle";
        covered[std::size_t(glyph.y + y) * picture.width + glyph.x + x] = true;
      }
    }
    // Looking only at earlier glyphs tests each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(Overlap(glyph, atlas.glyphs[j], static_cast<int>(param.spacing)))
          << "with character " << atlas.glyphs[j].id;
    }
  }
  for (std::size_t pixel = 0; pixel < covered.size(); ++pixel) {
    ASSERT_EQ(picture.pixels[pixel * 4], 255);
    ASSERT_EQ(picture.pixels[pixel * 4 + 1], 255);
    ASSERT_EQ(picture.pixels[pixel * 4 + 2], 255);
    if (!covered[pixel]) {
      ASSERT_EQ(picture.pixels[pixel * 4 + 3], 0) << "outside every glyph";
    }
  }
}

// The second case has spacing 0, so its padded rectangles may touch but not overlap. The names
// become part of the test names, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DejaVuSans, FontAtlasTest,
    testing::Values(AtlasCase{"Cp1250At32", 32, "cp1250", 0, 1},
                    AtlasCase{"PaddedAndTouchingAt13", 13, "32-126,160-383", 2, 0},
                    AtlasCase{"WideSpacingAt57", 57, "65-90,269,382,8364", 1, 5}),
    [](const testing::TestParamInfo<AtlasCase>& info) { return info.param.name; });

TEST(FontAtlas, AutoTextureIsTheSmallestPowerOfTwoThatFits) {
  FontAtlasOptions options;
  options.characters = ParseCharacterSet("cp1250");
  const FontAtlas atlas = BuildFontAtlas(test::DejaVuSansBytes(), options);
  const std::uint32_t width = atlas.picture.width, height = atlas.picture.height;
  // Clearing the lowest set bit leaves zero for a power of two: 256 & 255 is 0, but 384 & 383 is
  // 256.
  EXPECT_EQ(width & (width - 1), 0u);
  EXPECT_EQ(height & (height - 1), 0u);
  EXPECT_TRUE(width == height || width == 2 * height) << width << " x " << height;
  // The next smaller step does not hold the glyphs.
  options.texture_width = width == height ? width : height;
  // Either way the area is halved: 512 x 512 steps down to 512 x 256, and 512 x 256 to 256 x 256.
  options.texture_height = width == height ? height / 2 : height;
  EXPECT_THROW(BuildFontAtlas(test::DejaVuSansBytes(), options), Exception);
}

TEST(FontAtlas, LeavesOutWhatTheFontLacks) {
  FontAtlasOptions options;
  // U+0378 is unassigned, U+E000 private: DejaVu Sans has neither.
  options.characters = ParseCharacterSet("65,888,57344");
  const FontAtlas atlas = BuildFontAtlas(test::DejaVuSansBytes(), options);
  // A missing character is reported, not refused, as long as some other glyph can be drawn.
  ASSERT_EQ(atlas.glyphs.size(), 1u);
  EXPECT_EQ(atlas.glyphs[0].id, 65);
  EXPECT_EQ(atlas.missing, (std::vector<char32_t>{888, 57344}));
}

TEST(FontAtlas, RefusesWhatCannotMakeAnAtlas) {
  const auto message = [](std::vector<unsigned char> bytes, FontAtlasOptions options) {
    return test::FailureMessageOf([&] { BuildFontAtlas(std::move(bytes), options); });
  };
  FontAtlasOptions options;
  options.characters = ParseCharacterSet("cp1250");
  const std::vector<unsigned char> text{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  EXPECT_EQ(message(text, options), "Error - Invalid font file, FreeType cannot read it as a font");
  EXPECT_EQ(message({}, options), "Error - Invalid font file, FreeType cannot read it as a font");

  FontAtlasOptions none = options;
  none.characters = ParseCharacterSet("888,57344-57400");
  EXPECT_EQ(message(test::DejaVuSansBytes(), none),
            "Error - The font has none of the characters asked for");

  // The size chosen automatically for the same options is the one the message must suggest, so no
  // fixed numbers are needed here.
  const RgbaPicture fitting = BuildFontAtlas(test::DejaVuSansBytes(), options).picture;
  FontAtlasOptions small = options;
  small.texture_width = 64;
  small.texture_height = 32;
  EXPECT_EQ(message(test::DejaVuSansBytes(), small),
            "Error - Texture 64 x 32 is too small for the glyphs; " +
                std::to_string(fitting.width) + " x " + std::to_string(fitting.height) +
                " would fit");
}

#ifndef _WIN32
// DejaVu Sans told that its em is 16 units, not 2048: each glyph 128 times its size, its W at
// 128 px some 16,000 x 12,000 pixels. It is measured, not drawn: the texture asked for could not
// hold it, and drawing it would take some 190 MiB, far more than the child is left.
TEST(FontAtlas, AGlyphLargerThanTheTextureIsNotDrawn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  std::vector<unsigned char> font = test::DejaVuSansBytes();
  // An sfnt file has its table count at byte 4, high byte first, and 16-byte directory entries
  // from byte 12: tag, checksum, offset, length. The offset is therefore at entry + 8.
  const std::size_t tables = static_cast<std::size_t>(font[4]) << 8 | font[5];
  for (std::size_t entry = 12; entry < 12 + 16 * tables; entry += 16) {
    if (std::memcmp(&font[entry], "head", 4) != 0) continue;
    const std::size_t head = static_cast<std::size_t>(font[entry + 8]) << 24 |
                             static_cast<std::size_t>(font[entry + 9]) << 16 |
                             static_cast<std::size_t>(font[entry + 10]) << 8 | font[entry + 11];
    font[head + 18] = 0;  // unitsPerEm, 16
    font[head + 19] = 16;
  }
  FontAtlasOptions options;
  options.pixel_size = 128;
  options.characters = {U'W'};
  options.texture_width = options.texture_height = 64;
  // The limit is set in a child because it would otherwise hold for every later test in this
  // process, and a lowered hard limit cannot be raised again without privilege.
  const std::string message = test::RunInChild([&] {
                                long pages = 0;
                                // The first number in statm is the process's whole address space
                                // in pages. The limit is that plus 64 MiB, as a fixed figure could
                                // fall below what is already mapped.
                                std::ifstream("/proc/self/statm") >> pages;
                                const auto limit = static_cast<rlim_t>(
                                    pages * ::sysconf(_SC_PAGESIZE) + (std::size_t{64} << 20));
                                const rlimit bound{limit, limit};
                                ASSERT_EQ(::setrlimit(RLIMIT_AS, &bound), 0);
                                DrawGlyphAtlas(font, options);
                              }).message;
  const std::string refused = "Error - Texture 64 x 64 is too small for the glyphs; ";
  // Only the front is compared; the size that would fit follows it.
  EXPECT_EQ(message.substr(0, refused.size()), refused);
}
#endif

}  // namespace
}  // namespace quib
