// Glyphs added to a game's font: where they go, how they are drawn, and that nothing the game had
// changes.
#include "glyphs/add_glyphs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "font_file/kerning.h"
#include "formats/picture/texture_codec.h"
#include "formats/text/character_names.h"
#include "formats/text/character_set.h"
#include "glyphs/glyph_space.h"
#include "glyphs/glyphs_from_font.h"
#include "glyphs/hand_drawn_glyph.h"
#include "glyphs/make_font.h"
#include "support/debian_fonts.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Half-open rectangle in signed 64-bit, so that a glyph widened by its spacing past the left or
// top edge, to -1, still compares correctly with the others.
struct Box {
  std::int64_t left, top, right, bottom;  // right and bottom one past
};

// Strict comparisons let boxes touch: one ending at 8 and one starting at 8 do not overlap. An
// empty box strictly inside another still counts as overlapping, so callers skip sizes of width 0.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each coordinate is widened before the size is added, so the sum cannot wrap in 32 bits.
Box BoxOf(RectanglePlace place, RectangleSize size) {
  return {place.x, place.y, std::int64_t{place.x} + size.width,
          std::int64_t{place.y} + size.height};
}

// A transparent texture with the glyphs' rectangles opaque, and a few stray opaque pixels that
// belong to no glyph.
RgbaPicture TextureOf(std::uint32_t width, std::uint32_t height,
                      const std::vector<GlyphRecord>& glyphs,
                      const std::vector<RectanglePlace>& stray) {
  // The vector starts as zeros, so every pixel begins transparent black. Widening to size_t comes
  // first, to keep the product out of 32-bit arithmetic.
  RgbaPicture texture{width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
  // Sets alpha alone, the last of a pixel's four bytes; the colour stays black. It checks no
  // bounds, so its callers must stay within the texture.
  const auto ink = [&](std::uint32_t x, std::uint32_t y) {
    texture.pixels[(std::size_t{y} * width + x) * 4 + 3] = 0xFF;
  };
  for (const GlyphRecord& glyph : glyphs) {  // a rectangle may reach past the texture
    // Only the far end is clamped: a rectangle at y 7 of height 30 in a texture of 16 inks rows 7
    // to 15. The near end is used as given and must not be negative.
    for (std::int32_t y = glyph.y; y < std::min<std::int64_t>(glyph.y + glyph.height, height);
         ++y) {
      for (std::int32_t x = glyph.x; x < std::min<std::int64_t>(glyph.x + glyph.width, width);
           ++x) {
        ink(x, y);
      }
    }
  }
  // Stray pixels are not clamped as the rectangles are, so each must lie inside the texture.
  for (const RectanglePlace& pixel : stray) ink(pixel.x, pixel.y);
  return texture;
}

// Every record gets the same id and an advance equal to its width; the placement tests tell glyphs
// apart by their rectangles alone.
GlyphRecord Rectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  return {65, x, y, width, height, 0, 0, width, 0, 15};
}

TEST(GlyphSpace, NewGlyphsKeepOffOldRectanglesAndInkedBlocksAndGrowOnlyWhenFull) {
  // One placement: the old glyphs and stray ink make the game's texture, sizes are the new glyphs
  // to place in order, and expected is the size of the texture once they are placed.
  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::vector<GlyphRecord> old;
    std::vector<RectanglePlace> stray;
    std::vector<RectangleSize> sizes;
    TextureSize expected;
  };
  // Sizes are worked out in blocks of 4. In the 384 x 384 cases a glyph of 380 x 200 with its
  // pixel of spacing takes 96 blocks across, the whole width, and 51 down, 204 rows. The old
  // glyph's spacing takes the block row at 384, so the first new glyph starts at 388 and ends at
  // 592. A second would end at 796, past 768, twice the width, so the width doubles instead.
  const std::vector<Case> cases = {
      {"room enough",
       64,
       64,
       {Rectangle(1, 1, 9, 13), Rectangle(11, 1, 6, 13)},
       {{40, 2}},
       {{7, 9}, {5, 12}, {8, 8}, {0, 0}},
       {64, 64}},
      // Glyphs packed edge to edge leave one 8 x 8 corner: a glyph of 7 fits there with its
      // spacing, one of 8 does not.
      {"the last corner",
       16,
       16,
       {Rectangle(0, 0, 16, 7), Rectangle(0, 7, 7, 9)},
       {},
       {{7, 7}},
       {16, 16}},
      {"a power of two grows in height",
       16,
       16,
       {Rectangle(0, 0, 16, 7), Rectangle(0, 7, 7, 9)},
       {},
       {{8, 8}},
       {16, 32}},
      // The old glyph's spacing takes the row of blocks below it, past the old edge.
      {"then in width, past twice its width",
       8,
       8,
       {Rectangle(0, 0, 8, 8)},
       {},
       {{7, 7}, {7, 7}, {7, 7}},
       {16, 32}},
      {"another size grows by blocks", 20, 12, {Rectangle(0, 0, 20, 12)}, {}, {{5, 5}}, {20, 24}},
      // The edge cuts the last column of blocks: its pixels past the edge are not the texture's.
      {"a block cut by the edge is taken",
       18,
       16,
       {},
       {},
       {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}},
       {18, 16}},
      // Height first whatever the kinds of side: a power of two may pass twice a width that is
      // none, then the width doubles and the height goes on from there.
      {"a power-of-two height first beside another width",
       396,
       512,
       {Rectangle(0, 0, 396, 512)},
       {},
       {{390, 300}},
       {396, 1024}},
      {"a height of another size grows by blocks to twice the width",
       384,
       384,
       {Rectangle(0, 0, 384, 384)},
       {},
       {{380, 200}},
       {384, 592}},
      {"then the width doubles, the height kept",
       384,
       384,
       {Rectangle(0, 0, 384, 384)},
       {},
       {{380, 200}, {380, 200}},
       {768, 768}},
      // Once the texture grows, the pixels a rectangle stated past the old edge exist: they stay
      // free, below the edge and to its right.
      {"a rectangle past the bottom edge",
       16,
       16,
       {Rectangle(0, 0, 16, 7), Rectangle(0, 7, 7, 30)},
       {},
       {{8, 8}},
       {32, 32}},
      {"a rectangle past the right edge",
       8,
       8,
       {Rectangle(0, 0, 8, 8), Rectangle(0, 0, 40, 4)},
       {},
       {{7, 7}, {7, 7}, {7, 7}, {3, 3}},
       {16, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbaPicture texture = TextureOf(c.width, c.height, c.old, c.stray);
    const FreeBlocks free(c.old, texture, 1);
    // With no texture size asked for, the placement chooses by itself how to grow, which is what
    // the expected sizes check.
    const GlyphPlacement placement = PlaceNewGlyphs(free, c.sizes, 1, std::nullopt);
    EXPECT_EQ(placement.texture.width, c.expected.width);
    EXPECT_EQ(placement.texture.height, c.expected.height);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      // A size of 0 x 0 takes no room, so its place is not checked against anything.
      if (c.sizes[i].width == 0) continue;
      const Box box = BoxOf(placement.places[i], c.sizes[i]);
      EXPECT_LE(box.right, placement.texture.width);
      EXPECT_LE(box.bottom, placement.texture.height);
      for (const GlyphRecord& old : c.old) {  // with one pixel of spacing
        // The old rectangle is widened by a pixel on all four sides, so a new glyph must keep its
        // distance whichever side of the old one it stands on.
        EXPECT_FALSE(Overlap(box, {old.x - 1, old.y - 1, std::int64_t{old.x} + old.width + 1,
                                   std::int64_t{old.y} + old.height + 1}));
      }
      // Starts at the beginning of the glyph's first block, not at the glyph: for a top of 9 the
      // rows start at 8. Blocks are compressed whole, so old ink beside the new glyph in the same
      // block would be encoded again with it.
      for (std::int64_t y = box.top / 4 * 4; y < box.bottom; ++y) {
        for (std::int64_t x = box.left / 4 * 4; x < box.right; ++x) {
          // When the texture has grown, a place may lie beyond the old picture, where there are no
          // old pixels to read.
          if (x < texture.width && y < texture.height) {
            EXPECT_EQ(texture.pixels[(y * texture.width + x) * 4 + 3], 0)
                << "a block with old pixels at " << x << ", " << y;
          }
        }
      }
      // Each pair of new glyphs is compared once, the later against the earlier.
      for (std::size_t j = 0; j < i; ++j) {
        if (c.sizes[j].width == 0) continue;
        const Box other = BoxOf(placement.places[j], c.sizes[j]);
        // The later glyph is widened to the right and below only, the sides on which a new glyph
        // carries its own spacing.
        EXPECT_FALSE(Overlap({box.left, box.top, box.right + 1, box.bottom + 1}, other));
      }
    }
  }
}

TEST(GlyphSpace, ATextureAskedForMustHoldTheGameAndTheGlyphs) {
  // The old glyph fills the whole texture, and its spacing reaches column 16. That takes the block
  // of columns 16 to 19, so in a texture widened to 32 the first free column is 20.
  const std::vector<GlyphRecord> old = {Rectangle(0, 0, 16, 16)};
  const RgbaPicture texture = TextureOf(16, 16, old, {});
  const FreeBlocks free(old, texture, 1);
  EXPECT_EQ(test::FailureMessageOf([&] {
              // 8 x 32 has the same area as 16 x 16 and is taller, yet it is refused: a width of 8
              // cannot hold the game's 16 in place.
              PlaceNewGlyphs(free, {{4, 4}}, 1, {{8, 32}});
            }),
            "Error - A texture of 8 x 32 cannot hold the game's of 16 x 16");
  EXPECT_EQ(test::FailureMessageOf([&] {
              // The texture asked for holds the game, but a glyph 20 wide fits in no row of 16,
              // however many rows are added.
              PlaceNewGlyphs(free, {{20, 4}}, 1, {{16, 32}});
            }),
            "Error - The new glyphs do not fit beside the game's in a texture of 16 x 32");
  // The old glyph's spacing reaches past the old edge.
  EXPECT_EQ(PlaceNewGlyphs(free, {{8, 4}}, 1, {{32, 16}}).places[0].x, 20u);
  // The size asked for is the one to grow to, when the glyphs do not fit in the game's.
  const std::vector<GlyphRecord> corner = {Rectangle(0, 0, 8, 8)};
  // The texture passed in is a temporary that ends with this statement, while the free blocks are
  // used below, so the constructor must take what it needs and keep no reference to the picture.
  const FreeBlocks roomy(corner, TextureOf(16, 16, corner, {}), 1);
  // The corner glyph and its spacing take columns 0 to 11, which leaves 12 to 15. A glyph of 3
  // with its spacing needs exactly those four, so the texture stays at 16 although 64 was asked
  // for.
  const GlyphPlacement placement = PlaceNewGlyphs(roomy, {{3, 3}}, 1, {{64, 64}});
  EXPECT_EQ(std::pair(placement.texture.width, placement.texture.height), std::pair(16u, 16u));
  // 12 + 1 pixels take four blocks across and 4 + 1 take two down. Only one block row is free over
  // the full width of 16, so the texture goes to the size asked for.
  EXPECT_EQ(PlaceNewGlyphs(roomy, {{12, 4}}, 1, {{64, 64}}).texture.width, 64u);
}

TEST(GlyphSpace, ARectangleKeepsItsOffsetWithinItsBlockAndItsSpacingAfterIt) {
  const FreeBlocks free({}, TextureOf(32, 32, {}, {}), 1);
  // 3 + 7 + 1 pixels take three blocks across, 1 + 7 + 1 three down; the next glyph's blocks
  // begin after them.
  const GlyphPlacement placement =
      PlaceNewGlyphs(free, {{7, 7}, {5, 5}, {6, 2}}, 1, std::nullopt, {{3, 1}, {0, 0}, {2, 3}});
  // Fatal, because the checks below index the three places.
  ASSERT_EQ(placement.places.size(), 3u);
  EXPECT_EQ(std::pair(placement.places[0].x, placement.places[0].y), std::pair(3u, 1u));
  // The first glyph's three blocks cover columns 0 to 11. This one, with no offset, starts at 12,
  // and 5 + 1 pixels take two blocks, up to column 19.
  EXPECT_EQ(std::pair(placement.places[1].x, placement.places[1].y), std::pair(12u, 0u));
  // The next free block starts at 20, and the offset of 2 gives 22. 2 + 6 + 1 pixels take three
  // blocks, to column 31, so all three glyphs stand in one row of a texture of 32.
  EXPECT_EQ(std::pair(placement.places[2].x, placement.places[2].y), std::pair(22u, 3u));
  EXPECT_EQ(std::pair(placement.texture.width, placement.texture.height), std::pair(32u, 32u));
}

// A game's font made from DejaVu Sans, as a container, and the font file's bytes.
class AddGlyphs : public ::testing::Test {
 protected:
  // Returns the path to read the game from. An unpacked game is made from the same .quib path but
  // is read through the .xml of that name.
  fs::path MakeGame(const std::string& name, const char* characters,
                    std::optional<std::uint32_t> side, bool unpacked = false) {
    FontAtlasOptions options;
    options.pixel_size = 20;
    options.characters = ParseCharacterSet(characters);
    // Without a side both options keep their defaults, and the texture comes out as the smallest
    // that holds the characters.
    if (side) options.texture_width = options.texture_height = *side;
    const fs::path path = folder / (name + ".quib");
    MakeFontFile(test::kDejaVuSansPath, path, options, unpacked);
    return unpacked ? folder / (name + ".xml") : path;
  }

  // Adds the characters from DejaVu Sans, at the matched size, into output.
  GlyphsFromFont Add(const fs::path& game_path, const char* characters, const fs::path& output,
                     std::optional<int> size = std::nullopt) {
    // The game is read afresh from its file on each call, then goes through drawing, planning and
    // writing in that order: the plan needs the drawn glyphs, and the writer needs both. The drawn
    // glyphs are returned so that a test can check the size and the measure matched.
    GameFont game = ReadGameFont(game_path);
    const GlyphsFromFont drawn =
        DrawGlyphsFromFont(font_bytes, game, ParseCharacterSet(characters), {size, 0});
    const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
    WriteFontWithGlyphs(game, drawn.added, addition, output, ExistingTarget::kReplace);
    return drawn;
  }

  // GoogleTest builds a new fixture object for each test, so each test has a folder of its own and
  // no file left by one can be read by another.
  TempFolder folder;
  std::vector<unsigned char> font_bytes = test::DejaVuSansBytes();
};

// The blocks of the old texture: each must be in the new one, bit for bit, unless a new glyph
// was drawn on it, and then it held nothing.
void ExpectOldBlocksKept(const GameFont& before, const GameFont& after) {
  // Rounded up, since a width that is no multiple of 4 still has a whole last block: 18 pixels
  // make 5 columns.
  const std::uint32_t columns = (before.texture.width + 3) / 4;
  // Counted apart from the old columns because a wider texture moves the blocks in the payload:
  // block 1 of row 2 is number 129 with 64 columns and 257 with 128.
  const std::uint32_t new_columns = (after.texture.width + 3) / 4;
  const std::set<std::int32_t> old_ids = [&] {
    std::set<std::int32_t> ids;
    for (const GlyphRecord& glyph : before.font.glyphs) ids.insert(glyph.id);
    return ids;
  }();
  // One flag for each block of the new texture, set where a new glyph's rectangle touches it.
  std::vector<bool> drawn(std::size_t{new_columns} * ((after.texture.height + 3) / 4));
  // Relies on new records being appended after the old ones: whatever stands past the old count is
  // new. A glyph that replaces an old one would not be seen here.
  for (std::size_t i = before.font.glyphs.size(); i < after.font.glyphs.size(); ++i) {
    const GlyphRecord& glyph = after.font.glyphs[i];
    // Counts in blocks, from the one holding the top row to the last that starts above the bottom.
    // A glyph at y 6 of height 3 ends at 9 and touches block rows 1 and 2.
    for (std::int32_t y = glyph.y / 4; y * 4 < glyph.y + glyph.height; ++y) {
      for (std::int32_t x = glyph.x / 4; x * 4 < glyph.x + glyph.width; ++x) {
        drawn[static_cast<std::size_t>(y) * new_columns + x] = true;
      }
    }
  }
  std::size_t drawn_on_old = 0;
  for (std::uint32_t row = 0; row < (before.texture.height + 3) / 4; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      // Each block is 16 bytes of the payload. The same column and row are looked up in both
      // textures, each with its own number of columns, so the new texture must be at least as
      // large as the old.
      const auto old_block = before.blocks.begin() + (std::size_t{row} * columns + column) * 16;
      const auto new_block = after.blocks.begin() + (std::size_t{row} * new_columns + column) * 16;
      if (drawn[std::size_t{row} * new_columns + column]) {
        ++drawn_on_old;
        for (std::uint32_t y = row * 4; y < row * 4 + 4; ++y) {
          for (std::uint32_t x = column * 4; x < column * 4 + 4; ++x) {
            ASSERT_EQ(before.texture.pixels[(std::size_t{y} * before.texture.width + x) * 4 + 3], 0)
                << "a new glyph drawn on old pixels at " << x << ", " << y;
          }
        }
      } else {
        // Compares compressed bytes, not decoded pixels: the compression loses detail, so a block
        // encoded again could differ from the game's and still look much the same.
        ASSERT_TRUE(std::equal(old_block, old_block + 16, new_block))
            << "block " << column << ", " << row << " changed";
      }
    }
  }
  (void)drawn_on_old;
}

void ExpectOldRecordsKept(const GameFont& before, const GameFont& after) {
  // Fatal, because the loop below indexes both lists. Inside a helper such a failure ends the
  // helper only; the test that called it goes on.
  ASSERT_GE(after.font.glyphs.size(), before.font.glyphs.size());
  // Records are compared position by position, so old glyphs must keep their order as well as
  // their content, with new ones after them. The same holds for the pairs below.
  for (std::size_t i = 0; i < before.font.glyphs.size(); ++i) {
    auto old_glyph = before.font.glyphs[i];
    auto new_glyph = after.font.glyphs[i];
    EXPECT_EQ(old_glyph.Words(), new_glyph.Words()) << "glyph " << i;
  }
  ASSERT_GE(after.font.kernings.size(), before.font.kernings.size());
  for (std::size_t i = 0; i < before.font.kernings.size(); ++i) {
    auto old_pair = before.font.kernings[i];
    auto new_pair = after.font.kernings[i];
    EXPECT_EQ(old_pair.Words(), new_pair.Words()) << "pair " << i;
  }
  auto old_header = before.font.header;
  auto new_header = after.font.header;
  EXPECT_EQ(old_header.Words(), new_header.Words());
  SizeChunk old_size = before.font.size, new_size = after.font.size;
  // The texture's sides and the offset of its chunk may change when the texture grows. Copying
  // them from the new record leaves the comparison to find a change in any other field.
  old_size.scaleW = new_size.scaleW;
  old_size.scaleH = new_size.scaleH;
  old_size.ddsChunkOffset = new_size.ddsChunkOffset;
  EXPECT_EQ(old_size.Words(), new_size.Words());
}

// The rows of a glyph's rectangle with ink, as the line's top counts them.
std::pair<std::int64_t, std::int64_t> InkRows(const GameFont& font, const GlyphRecord& glyph) {
  // Both stay at -1 when the rectangle has no ink.
  std::int64_t top = -1, bottom = -1;
  for (std::int32_t row = 0; row < glyph.height; ++row) {
    for (std::int32_t column = 0; column < glyph.width; ++column) {
      const std::size_t at =
          (static_cast<std::size_t>(glyph.y + row) * font.texture.width + glyph.x + column) * 4;
      // Rows are counted from yoffset, not from the glyph's place in the texture, so glyphs of
      // different textures can be compared. With a yoffset of 4 and ink in rows 2 to 9 the result
      // is 6 and 14, the bottom one past the last inked row, and the difference is the ink's
      // height of 8.
      if (font.texture.pixels[at + 3] != 0) {
        if (top < 0) top = glyph.yoffset + row;
        bottom = glyph.yoffset + row + 1;
      }
    }
  }
  return {top, bottom};
}

// Returns the first record with the character's id, or null when there is none. The pointer leads
// into the font's own list, so it holds only while that font lives and its glyphs are not added
// to.
const GlyphRecord* Find(const GameFont& font, char32_t character) {
  for (const GlyphRecord& glyph : font.font.glyphs) {
    if (glyph.id == static_cast<std::int32_t>(character)) return &glyph;
  }
  return nullptr;
}

TEST_F(AddGlyphs, KeepsEveryRecordAndBlockAndStandsTheNewLettersOnTheGamesBaseline) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  const GameFont before = ReadGameFont(game_path);
  const GlyphsFromFont drawn =
      Add(game_path, "U+0158,U+0159,U+016E,U+041D,U+0425", folder / "out.quib");
  const GameFont after = ReadGameFont(folder / "out.quib");

  ExpectOldRecordsKept(before, after);
  ExpectOldBlocksKept(before, after);
  EXPECT_EQ(after.texture.width, 256u) << "the texture had room";
  EXPECT_EQ(after.texture.height, 256u);
  // The game was made at 20 px from the same font: matching its cap height finds 20 px again.
  EXPECT_EQ(drawn.pixel_size, 20);
  EXPECT_EQ(drawn.matched, GlyphsFromFont::Matched::kCapHeight);
  for (const char32_t letter : {U'Ř', U'ř', U'Ů', U'Н', U'Х'}) {
    // Fatal, since the lines below use the found record without asking again.
    ASSERT_TRUE(Find(after, letter)) << "U+" << std::hex << static_cast<unsigned>(letter);
  }
  // Cyrillic En and Ha stand on the line and reach the cap height, as H does.
  for (const char32_t letter : {U'Н', U'Х'}) {
    const auto [top, bottom] = InkRows(after, *Find(after, letter));
    // The bottom is one past the last inked row, so it equals the baseline itself for a letter
    // that stands on the line.
    EXPECT_EQ(bottom, *before.measures.baseline);
    EXPECT_EQ(bottom - top, *before.measures.cap_height);
  }
  // Only the bottom is compared for this letter, whose caron rises above the small letter's body.
  EXPECT_EQ(InkRows(after, *Find(after, U'ř')).second, *before.measures.baseline);
  EXPECT_EQ(ReadGameFont(game_path).blocks, before.blocks) << "the game itself is untouched";
}

TEST_F(AddGlyphs, KernsEveryNewLetterAgainstEveryLetterAsMakeFontDoes) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  const GameFont before = ReadGameFont(game_path);
  Add(game_path, "U+0164,U+0165,U+00DD", folder / "out.quib");  // Ť ť Ý
  const GameFont after = ReadGameFont(folder / "out.quib");
  // The expected pairs are searched over the game's characters and the new ones together, as if
  // the font had been made with all of them at once.
  std::vector<char32_t> all = ParseCharacterSet("32-126,U+00DD,U+0164,U+0165");
  // Sets, so that the order in which pairs are written does not matter.
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> expected, found;
  for (const KerningRecord& pair : FindKerningPairs(font_bytes, 0, 20, all, 1 << 20)) {
    // Keeps a pair when at least one side is new. 84 with 111 is the game's own pair and is left
    // out; 356 with 111 is expected, and so is 111 with 356 if the font kerns it.
    if (pair.first > 126 || pair.second > 126)
      expected.emplace(pair.first, pair.second, pair.amount);
  }
  for (std::size_t i = before.font.kernings.size(); i < after.font.kernings.size(); ++i) {
    const KerningRecord& pair = after.font.kernings[i];
    found.emplace(pair.first, pair.second, pair.amount);
  }
  // Without this, two empty sets would compare equal and the test would pass with no kerning at
  // all.
  ASSERT_FALSE(expected.empty()) << "DejaVu Sans kerns T and Y against other letters";
  EXPECT_EQ(found, expected);
}

TEST_F(AddGlyphs, AFullTextureGrowsWithTheOldPixelsInPlace) {
  const fs::path game_path = MakeGame("game", "32-126", std::nullopt);  // the smallest that fits
  const GameFont before = ReadGameFont(game_path);
  // The smallest texture for 95 characters is asked to take 96 more, which forces it to grow.
  Add(game_path, "U+0400-U+045F", folder / "out.quib");
  const GameFont after = ReadGameFont(folder / "out.quib");
  EXPECT_EQ(after.texture.width, before.texture.width);
  EXPECT_EQ(after.texture.height, before.texture.height * 2);
  // The height is stored in two records of the font, and both must agree with the texture itself.
  EXPECT_EQ(after.font.size.scaleH, static_cast<std::int32_t>(after.texture.height));
  EXPECT_EQ(after.font.texture.scaleH, static_cast<std::int32_t>(after.texture.height));
  ExpectOldRecordsKept(before, after);
  ExpectOldBlocksKept(before, after);
  // The width has not changed, so one byte index means the same pixel in both pictures, and the
  // added rows all come after the old ones.
  for (std::size_t i = 0; i < before.texture.pixels.size(); i += 4) {  // same width
    // A transparent old pixel may now belong to a new glyph, so only inked ones are held to their
    // old value.
    if (before.texture.pixels[i + 3] == 0) continue;
    ASSERT_TRUE(std::equal(&before.texture.pixels[i], &before.texture.pixels[i] + 4,
                           &after.texture.pixels[i]))
        << "pixel " << i / 4 << " moved or changed";
  }
}

TEST_F(AddGlyphs, AnUnpackedGameWithAnEditedPictureKeepsItsFormAndColour) {
  const fs::path game_path = MakeGame("game", "32-126", 256, true);
  // The picture tinted in an editor, and so newer than the texture.
  GameFont tinted = ReadGameFont(game_path);
  // Red and alpha are left as they are, so the shapes stay the same and the tint the new glyph
  // must take is 0xFF, 0x80, 0x20.
  for (std::size_t i = 0; i < tinted.texture.pixels.size(); i += 4) {
    tinted.texture.pixels[i + 1] = 0x80;
    tinted.texture.pixels[i + 2] = 0x20;
  }
  std::string png;
  // The encoder hands over the file piece by piece, so each piece is appended.
  WritePng(tinted.texture, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  test::WriteFile(folder / "game.png", png);
  // The time is set outright, because two files written one after the other can carry the same
  // time where the file system's clock is coarse. The picture must be the newer to be the one
  // read.
  fs::last_write_time(folder / "game.png",
                      fs::last_write_time(folder / "game.dds") + std::chrono::seconds(2));
  const GameFont before = ReadGameFont(game_path);
  // Makes sure the tinted picture was the source; otherwise the colour checks below would be
  // measuring the untinted texture.
  ASSERT_EQ(before.font.texture_source, BitmapFont::TextureSource::kPngFile);

  // The output folder is made first: writing into a folder that does not exist fails.
  fs::create_directory(folder / "out");
  Add(game_path, "U+0159", folder / "out" / "game.xml");
  EXPECT_EQ(test::ListingOf(folder / "out"), "game.dds game.png game.xml");
  const GameFont after = ReadGameFont(folder / "out" / "game.xml");
  ExpectOldRecordsKept(before, after);
  const GlyphRecord& added = *Find(after, U'ř');
  // Counted so that a glyph with no ink cannot pass, since the colour check runs only on inked
  // pixels.
  std::size_t inked = 0;
  for (std::int32_t y = added.y; y < added.y + added.height; ++y) {
    for (std::int32_t x = added.x; x < added.x + added.width; ++x) {
      const unsigned char* pixel = &after.texture.pixels[(std::size_t(y) * 256 + x) * 4];
      if (pixel[3] == 0) continue;
      ++inked;
      // Compared as integers, so that a failure prints numbers instead of characters.
      EXPECT_EQ(std::vector<int>(pixel, pixel + 3), (std::vector<int>{0xFF, 0x80, 0x20}));
    }
  }
  EXPECT_GT(inked, 20u);
}

TEST_F(AddGlyphs, ASizeGivenIsDrawnAtAndTheBaselineStillTheGames) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  const GameFont before = ReadGameFont(game_path);
  // 30 px is one and a half times the game's 20, so the letter must come out taller than the
  // game's capitals while still ending on the same baseline.
  const GlyphsFromFont drawn = Add(game_path, "U+041D", folder / "out.quib", 30);
  EXPECT_EQ(drawn.pixel_size, 30);
  const GameFont after = ReadGameFont(folder / "out.quib");
  EXPECT_EQ(InkRows(after, *Find(after, U'Н')).second, *before.measures.baseline);
  EXPECT_GT(InkRows(after, *Find(after, U'Н')).second - InkRows(after, *Find(after, U'Н')).first,
            *before.measures.cap_height);
}

TEST_F(AddGlyphs, SmallLettersAloneMatchTheGamesXHeight) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  const GameFont game = ReadGameFont(game_path);
  // With no capital among the characters the x-height is what gets matched, where the tests with
  // capitals match the cap height.
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'ř', U'ů'}, {});
  EXPECT_EQ(drawn.matched, GlyphsFromFont::Matched::kXHeight);
  EXPECT_EQ(drawn.face_name, "DejaVu Sans");
}

TEST_F(AddGlyphs, BadInputFailsWithItsReasonAndChangesNothing) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  // Kept to compare with the file at the end, after every failure has had its chance to touch it.
  const std::string game_bytes = test::ReadFile(game_path);
  GameFont game = ReadGameFont(game_path);
  EXPECT_EQ(test::FailureMessageOf([&] {
              // The first character is in the font and the other two are not, so the message must
              // count and list only those two.
              DrawGlyphsFromFont(font_bytes, game, {U'ř', U'\u4E00', U'\u4E01'}, {});
            }),
            "Error - The font file lacks 2 of the characters to add: U+4E00 一 U+4E01 丁");
  const std::vector<unsigned char> not_a_font(game_bytes.begin(), game_bytes.end());
  EXPECT_EQ(test::FailureMessageOf([&] { DrawGlyphsFromFont(not_a_font, game, {U'ř'}, {}); }),
            "Error - Invalid font file, FreeType cannot read it as a font");
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'ř'}, {});
  const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
  // The folder is missing, so the write must fail. The exact words are not compared, only that
  // there was an error.
  EXPECT_NE(test::FailureMessageOf([&] {
              WriteFontWithGlyphs(game, drawn.added, addition, folder / "missing" / "game.quib",
                                  ExistingTarget::kReplace);
            }),
            "no error");
  // The first 100 bytes of a good game stand for a file cut short.
  test::WriteFile(folder / "damaged.quib", game_bytes.substr(0, 100));
  EXPECT_EQ(test::FailureMessageOf([&] { ReadGameFont(folder / "damaged.quib"); }),
            "Error - Invalid NREK section");
  EXPECT_EQ(test::ReadFile(game_path), game_bytes);
  // The listing shows that the failed write left nothing behind, neither a partial file nor the
  // missing folder.
  EXPECT_EQ(folder.Listing(), "damaged.quib game.quib");
}

// Replacing the game's own glyphs: the record in its place, the old pixels gone where nothing
// else shares their blocks, everything else as it was.

// A record's fields, to compare and show.
std::vector<std::int32_t> FieldsOf(GlyphRecord glyph) {
  // Unpacks the tuple of fields into a vector, which GoogleTest prints element by element when two
  // records differ.
  return std::apply([](auto... field) { return std::vector<std::int32_t>{field...}; },
                    glyph.Words());
}

// The distance from the start of the list to the found record. The character must be in the font,
// since a null from the search is not handled here.
std::size_t IndexOf(const GameFont& font, char32_t character) {
  return static_cast<std::size_t>(Find(font, character) - font.font.glyphs.data());
}

// Every record but the replaced ones and every kerning pair byte for byte; a replaced record
// keeps its id, page and chnl.
void ExpectOthersKept(const GameFont& before, const GameFont& after,
                      const std::set<std::size_t>& replaced) {
  ASSERT_GE(after.font.glyphs.size(), before.font.glyphs.size());
  for (std::size_t i = 0; i < before.font.glyphs.size(); ++i) {
    GlyphRecord old_glyph = before.font.glyphs[i], new_glyph = after.font.glyphs[i];
    // Indices are positions in the old list, so a replaced record is expected at the position it
    // had. An index past the old list exempts nothing.
    if (replaced.contains(i)) {
      EXPECT_EQ(std::tuple(old_glyph.id, old_glyph.page, old_glyph.chnl),
                std::tuple(new_glyph.id, new_glyph.page, new_glyph.chnl));
    } else {
      EXPECT_EQ(old_glyph.Words(), new_glyph.Words()) << "glyph " << i;
    }
  }
  // The counts must be equal, not merely no smaller: the additions checked with this helper bring
  // no kerning pairs.
  ASSERT_EQ(after.font.kernings.size(), before.font.kernings.size());
  for (std::size_t i = 0; i < before.font.kernings.size(); ++i) {
    KerningRecord old_pair = before.font.kernings[i], new_pair = after.font.kernings[i];
    EXPECT_EQ(old_pair.Words(), new_pair.Words()) << "pair " << i;
  }
}

// Right and bottom edges are outside: a glyph at x 8 of width 4 holds columns 8 to 11.
bool Inside(const GlyphRecord& glyph, std::int64_t x, std::int64_t y) {
  return x >= glyph.x && x < std::int64_t{glyph.x} + glyph.width && y >= glyph.y &&
         y < std::int64_t{glyph.y} + glyph.height;
}

std::uint8_t AlphaAt(const RgbaPicture& texture, std::int64_t x, std::int64_t y) {
  return texture.pixels[(static_cast<std::size_t>(y) * texture.width + x) * 4 + 3];
}

// The 4 x 4 blocks a rectangle, widened by margin, touches: column and row, within the texture.
std::set<std::pair<std::int64_t, std::int64_t>> BlocksTouched(const GlyphRecord& glyph,
                                                              std::int64_t margin,
                                                              const RgbaPicture& texture) {
  std::set<std::pair<std::int64_t, std::int64_t>> blocks;
  // An empty rectangle touches nothing. Without this return the margin would give it an area: a
  // width of 0 widened by 1 on both sides covers two columns.
  if (glyph.width <= 0 || glyph.height <= 0) return blocks;
  for (std::int64_t y = std::max<std::int64_t>(glyph.y - margin, 0);
       y < std::min<std::int64_t>(std::int64_t{glyph.y} + glyph.height + margin, texture.height);
       ++y) {
    for (std::int64_t x = std::max<std::int64_t>(glyph.x - margin, 0);
         x < std::min<std::int64_t>(std::int64_t{glyph.x} + glyph.width + margin, texture.width);
         ++x) {
      // The set keeps each block once, however many pixels fall in it. A glyph at x 8 of width 4
      // with a margin of 1 covers pixels 7 to 12, and so block columns 1, 2 and 3.
      blocks.emplace(x / 4, y / 4);
    }
  }
  return blocks;
}

// The blocks holding any kept glyph's pixels, bit for bit in the payload (of the same width).
void ExpectKeptGlyphsBlocksKept(const GameFont& before, const GameFont& after,
                                const std::set<std::size_t>& replaced) {
  // With equal widths a block has the same offset in both payloads, so one offset serves for both
  // even if the height has grown.
  ASSERT_EQ(after.texture.width, before.texture.width);
  const std::size_t columns = (before.texture.width + 3) / 4;
  for (std::size_t i = 0; i < before.font.glyphs.size(); ++i) {
    if (replaced.contains(i)) continue;
    for (const auto& [column, row] : BlocksTouched(before.font.glyphs[i], 0, before.texture)) {
      const std::size_t at = (static_cast<std::size_t>(row) * columns + column) * 16;
      ASSERT_TRUE(std::equal(&before.blocks[at], &before.blocks[at] + 16, &after.blocks[at]))
          << "block " << column << ", " << row << " of glyph " << i << " changed";
    }
  }
}

// The old glyph's ink still in the texture after: pixels of its old rectangle with ink that no
// new glyph's rectangle holds.
std::uint64_t OldInkLeft(const GlyphRecord& old, const GameFont& after,
                         const std::vector<GlyphRecord>& drawn) {
  std::uint64_t left = 0;
  for (std::int64_t y = old.y; y < std::int64_t{old.y} + old.height; ++y) {
    for (std::int64_t x = old.x; x < std::int64_t{old.x} + old.width; ++x) {
      // Ink under a new glyph's rectangle is not counted, since it can no longer be told from the
      // new glyph's own.
      const bool drawn_over = std::any_of(drawn.begin(), drawn.end(),
                                          [&](const GlyphRecord& g) { return Inside(g, x, y); });
      if (!drawn_over && AlphaAt(after.texture, x, y) != 0) ++left;
    }
  }
  return left;
}

TEST_F(AddGlyphs, AGlyphAloneInItsBlocksIsClearedAndItsRecordChangesInPlace) {
  // Rectangles 8 pixels apart: no two glyphs share a block, nor come within a pixel of one.
  FontAtlasOptions options;
  options.pixel_size = 20;
  options.characters = ParseCharacterSet("32-126");
  options.spacing = 8;
  options.texture_width = options.texture_height = 256;
  const fs::path game_path = folder / "game.quib";
  MakeFontFile(test::kDejaVuSansPath, game_path, options);
  // Read separately from the game that is planned and written below, so the comparison does not
  // rest on that object staying unchanged.
  const GameFont before = ReadGameFont(game_path);

  GameFont game = ReadGameFont(game_path);
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'A', U'g'}, {28, 0});
  EXPECT_TRUE(drawn.added.kernings.empty()) << "the game's kerning of A and g stays as it is";
  const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
  // No other glyph is near the two replaced ones, so every block of theirs can be cleared and no
  // old pixel remains.
  EXPECT_EQ(addition.cleared.PixelsLeft(), 0u);
  WriteFontWithGlyphs(game, drawn.added, addition, folder / "out.quib", ExistingTarget::kReplace);
  const GameFont after = ReadGameFont(folder / "out.quib");

  // Taken from the old font and used on the new one as well, which works because a replaced record
  // keeps its position.
  const std::set<std::size_t> replaced = {IndexOf(before, U'A'), IndexOf(before, U'g')};
  ASSERT_EQ(after.font.glyphs.size(), before.font.glyphs.size());
  ExpectOthersKept(before, after, replaced);
  ExpectKeptGlyphsBlocksKept(before, after, replaced);
  std::vector<GlyphRecord> new_records;
  for (std::size_t i = 0; i < drawn.added.glyphs.size(); ++i) {
    const GlyphToAdd& glyph = drawn.added.glyphs[i];
    const GlyphRecord& record = after.font.glyphs[IndexOf(before, glyph.character)];
    // The plan's records run parallel to the drawn glyphs: record i belongs to glyph i, and it is
    // what must end up in the file.
    EXPECT_EQ(FieldsOf(record), FieldsOf(addition.records[i]));
    EXPECT_EQ(record.width, static_cast<std::int32_t>(glyph.picture.width));
    EXPECT_EQ(record.xadvance, glyph.xadvance);
    new_records.push_back(record);
  }
  // The first new record is the A, as the glyphs were drawn in the order given.
  EXPECT_GT(new_records[0].height, before.font.glyphs[IndexOf(before, U'A')].height)
      << "drawn at 28 px";
  for (const std::size_t i : replaced) {
    const GlyphRecord& old = before.font.glyphs[i];
    SCOPED_TRACE(CharacterText(old.id));
    EXPECT_EQ(OldInkLeft(old, after, new_records), 0u);
    // Its blocks past the rectangle too: nothing but the new glyphs' pixels.
    for (const auto& [column, row] : BlocksTouched(old, 0, before.texture)) {
      for (std::int64_t y = row * 4; y < row * 4 + 4; ++y) {
        for (std::int64_t x = column * 4; x < column * 4 + 4; ++x) {
          const bool drawn_over = Inside(new_records[0], x, y) || Inside(new_records[1], x, y);
          if (!drawn_over) {
            EXPECT_EQ(AlphaAt(after.texture, x, y), 0) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST_F(AddGlyphs, AGlyphSharingBlocksWithNeighboursLeavesThemBitForBitAndSaysWhatIsLeft) {
  const fs::path game_path = MakeGame("game", "32-126", 256);  // rectangles a pixel apart
  const GameFont before = ReadGameFont(game_path);
  GameFont game = ReadGameFont(game_path);
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'o'}, {28, 0});
  const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
  WriteFontWithGlyphs(game, drawn.added, addition, folder / "out.quib", ExistingTarget::kReplace);
  const GameFont after = ReadGameFont(folder / "out.quib");

  const std::size_t o = IndexOf(before, U'o');
  ExpectOthersKept(before, after, {o});
  ExpectKeptGlyphsBlocksKept(before, after, {o});
  const GlyphRecord& old = before.font.glyphs[o];
  const std::uint64_t left = OldInkLeft(old, after, {after.font.glyphs[o]});
  EXPECT_GT(left, 0u) << "the o of a packed atlas shares blocks with its neighbours";
  // The plan's own count of pixels left is held against one made from the texture that was
  // written.
  EXPECT_EQ(addition.cleared.PixelsLeft(), left);
  // What is left is in blocks within a pixel of another glyph; elsewhere the old ink is gone.
  std::set<std::pair<std::int64_t, std::int64_t>> near_others;
  for (std::size_t i = 0; i < before.font.glyphs.size(); ++i) {
    // A margin of 1 is the spacing: a block that comes within a pixel of a neighbour is kept
    // whole, and the old ink in it stays.
    if (i != o) near_others.merge(BlocksTouched(before.font.glyphs[i], 1, before.texture));
  }
  for (std::int64_t y = old.y; y < old.y + old.height; ++y) {
    for (std::int64_t x = old.x; x < old.x + old.width; ++x) {
      if (near_others.contains({x / 4, y / 4}) || Inside(after.font.glyphs[o], x, y)) continue;
      EXPECT_EQ(AlphaAt(after.texture, x, y), 0) << "old ink at " << x << ", " << y;
    }
  }
}

TEST_F(AddGlyphs, ACharacterListedTwiceHasItsFirstRecordReplaced) {
  GameFont game = ReadGameFont(MakeGame("game", "32-126", 256));
  const std::size_t first = IndexOf(game, U'B');
  game.font.glyphs.push_back(game.font.glyphs[first]);  // listed again, on the same pixels
  // Copied after the second record is added, so the comparison expects that record too.
  const GameFont before = game;
  const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'B'}, {28, 0});
  const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
  ASSERT_EQ(addition.replaces.size(), 1u);
  EXPECT_EQ(addition.replaces[0], first);
  WriteFontWithGlyphs(game, drawn.added, addition, folder / "out.quib", ExistingTarget::kReplace);
  const GameFont after = ReadGameFont(folder / "out.quib");
  ExpectOthersKept(before, after, {first});
  EXPECT_EQ(FieldsOf(after.font.glyphs[first]), FieldsOf(addition.records[0]));
  // The second record still draws the old pixels, so none of them is cleared.
  EXPECT_EQ(addition.cleared.PixelsLeft(), OldInkLeft(before.font.glyphs[first], before, {}));
  // The same total with the new record left out of the count shows that the new glyph was not
  // drawn over any of the old ink, which the second record still needs.
  EXPECT_EQ(OldInkLeft(before.font.glyphs[first], after, {addition.records[0]}),
            addition.cleared.PixelsLeft());
}

TEST_F(AddGlyphs, AHandDrawnGlyphStandsWhereGivenOrOnTheBaselineNewOrReplacing) {
  const fs::path game_path = MakeGame("game", "32-126", 256);
  const GameFont before = ReadGameFont(game_path);
  // White, opaque on a frame and a cross, its bottom row inked: alpha and colour survive DXT5.
  RgbaPicture picture{7, 11, std::vector<unsigned char>(7 * 11 * 4)};
  for (std::uint32_t y = 0; y < 11; ++y) {
    for (std::uint32_t x = 0; x < 7; ++x) {
      // The frame is columns 0 and 6 and rows 0 and 10. Ink in row 10 is what makes the baseline
      // check below meaningful.
      if (x == 0 || y == 0 || x == 6 || y == 10 || x == y) {
        std::fill_n(&picture.pixels[(y * 7 + x) * 4], 4, 0xFF);
      }
    }
  }
  std::string png;
  WritePng(picture, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  test::WriteFile(folder / "hand.png", png);
  // A picture 11 high with a yoffset of baseline - 11 has its last row, 10, just above the
  // baseline, so its ink ends one past that row, exactly on the line.
  const std::int32_t baseline = static_cast<std::int32_t>(*before.measures.baseline);
  const struct {
    char32_t character;
    std::optional<HandDrawnGlyph::Placement> given;
    HandDrawnGlyph::Placement expected;
  } cases[] = {
      {U'ř', std::nullopt, {0, baseline - 11, 7 + kHandDrawnGlyphGap}},
      {U'ř', {{2, -3, 12}}, {2, -3, 12}},
      {U'A', std::nullopt, {0, baseline - 11, 7 + kHandDrawnGlyphGap}},
      {U'A', {{-1, 4, 9}}, {-1, 4, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CharacterText(static_cast<std::int32_t>(c.character)) +
                 (c.given ? " given" : " derived"));
    // Each case starts from the game as it is on disk, so nothing an earlier case added can carry
    // over.
    GameFont game = ReadGameFont(game_path);
    GlyphsToAdd added;
    added.glyphs.push_back(
        ReadHandDrawnGlyph({c.character, folder / "hand.png", c.given}, game, {}, std::nullopt));
    const GlyphAddition addition = PlanGlyphAddition(game, added, std::nullopt);
    // All cases write the same output, so each replaces the file of the one before.
    WriteFontWithGlyphs(game, added, addition, folder / "out.quib", ExistingTarget::kReplace);
    const GameFont after = ReadGameFont(folder / "out.quib");
    const bool replacing = Find(before, c.character) != nullptr;
    ASSERT_EQ(after.font.glyphs.size(), before.font.glyphs.size() + (replacing ? 0 : 1));
    // A new character's record is appended, so its index is the old count. A replacing one keeps
    // the index it had.
    const std::size_t index = replacing ? IndexOf(before, c.character) : before.font.glyphs.size();
    ExpectOthersKept(before, after, {index});
    const GlyphRecord& record = after.font.glyphs[index];
    EXPECT_EQ(record.id, static_cast<std::int32_t>(c.character));
    EXPECT_EQ(std::tuple(record.width, record.height), std::tuple(7, 11));
    EXPECT_EQ(std::tuple(record.xoffset, record.yoffset, record.xadvance),
              std::tuple(c.expected.xoffset, c.expected.yoffset, c.expected.xadvance));
    if (!c.given) {
      EXPECT_EQ(InkRows(after, record).second, baseline) << "the bottom row on the line";
    }
    for (std::int32_t y = 0; y < 11; ++y) {
      for (std::int32_t x = 0; x < 7; ++x) {
        const unsigned char* drawn =
            &after.texture.pixels[(std::size_t(record.y + y) * 256 + record.x + x) * 4];
        const unsigned char* given = &picture.pixels[(std::size_t(y) * 7 + x) * 4];
        ASSERT_EQ(drawn[3], given[3]) << x << ", " << y;
        // Where the picture is transparent only the alpha is compared; the colour there cannot be
        // seen.
        if (given[3] != 0) {
          ASSERT_TRUE(std::equal(given, given + 3, drawn)) << x << ", " << y;
        }
      }
    }
  }
}

// A PNG file of the signature and the header alone, for a picture of 8-bit RGBA: whatever reads
// its pixels finds the file cut short.
std::string PngHeaderAlone(std::uint32_t width, std::uint32_t height) {
  std::string header = "IHDR";
  for (const std::uint32_t side : {width, height}) {
    // PNG stores its numbers with the highest byte first: 300 is written as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(side >> shift);
  }
  // Written as a list of bytes because a string literal would end at the first zero.
  header += std::string{8, 6, 0, 0, 0};  // depth, colour type, compression, filter, interlace
  // The checksum covers the chunk's type and its data, 4 + 13 = 17 bytes, but not the length.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), 17);
  std::string file = "\x89PNG\r\n\x1a\n";
  // The length of 13 counts the data alone: two sides of 4 bytes and the 5 bytes after them.
  file += std::string{0, 0, 0, 13} + header;
  for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(crc >> shift);
  return file;
}

TEST(HandDrawnGlyph, APictureWhoseGlyphCannotFitIsRefusedFromItsHeader) {
  TempFolder folder;
  // A game of one glyph at the top left of a 256 x 256 texture.
  GameFont game;
  // The game is put together in memory. Its glyph takes blocks up to column and row 7 once its
  // spacing is added.
  game.font.glyphs = {Rectangle(0, 0, 4, 4)};
  game.texture = TextureOf(256, 256, game.font.glyphs, {});
  GlyphsToAdd before;
  // A glyph already waiting to be added, given with its size and no pixels.
  before.glyphs.push_back({U'\u0158', {200, 200, {}}});
  const TextureSize square{256, 256};
  const TextureSize smaller_than_the_game{128, 128};
  // Stands for acceptance in the cases below: this error appears only once the size in the header
  // has passed and the pixels are wanted.
  const std::string cut_short = "Error - Invalid PNG file, it ends too soon";
  // With spacing, 200 pixels take 51 blocks, 204 pixels. One such glyph fits in 256 beside the
  // game's, but two do not in either direction. For 16380 x 16000 the width takes all 16384
  // columns, so the glyph starts below the game's at row 8 and its 16004 rows end at 16012, within
  // the limit.
  const struct {
    std::uint32_t width, height;
    // A reference, which the cases giving empty braces bind to a temporary. Initializing the array
    // in braces keeps that temporary alive as long as the array.
    const GlyphsToAdd& before;
    std::optional<TextureSize> asked;
    std::string error;
  } cases[] = {
      // A glyph beside the game's leaves at most 16384 less the spacing of 1 a side.
      {16384,
       1,
       {},
       std::nullopt,
       "Error - The picture is 16384 x 1, larger than a glyph a texture can hold, 16383 a side"},
      // 16383 + 1 of spacing takes every column, the game's glyph among them.
      {16383,
       16383,
       {},
       std::nullopt,
       "Error - The new glyphs do not fit beside the game's in a texture of 16384 x 16384"},
      {300,
       10,
       {},
       square,
       "Error - The new glyphs do not fit beside the game's in a texture of 256 x 256"},
      {200, 200, before, square,
       "Error - The new glyphs do not fit beside the game's in a texture of 256 x 256"},
      // Those that fit have their pixels read, which these files lack.
      {200, 200, {}, square, cut_short},
      {4, 4, before, std::nullopt, cut_short},
      {4096, 4096, before, std::nullopt, cut_short},
      {16380, 16000, {}, std::nullopt, cut_short},
      // A texture asked for that cannot hold the game is the addition's to refuse, naming the
      // game; the picture is held to the largest meanwhile.
      {200, 200, {}, smaller_than_the_game, cut_short},
      {16383,
       16383,
       {},
       smaller_than_the_game,
       "Error - The new glyphs do not fit beside the game's in a texture of 16384 x 16384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.before.glyphs.size()) + " before" +
                 (c.asked ? ", in " + std::to_string(c.asked->width) : std::string()));
    test::WriteFile(folder / "hand.png", PngHeaderAlone(c.width, c.height));
    EXPECT_EQ(test::FailureMessageOf([&] {
                // A placement is given, so no baseline has to be known for a game that was put
                // together by hand.
                ReadHandDrawnGlyph({U'\u0159', folder / "hand.png", HandDrawnGlyph::Placement{}},
                                   game, c.before, c.asked);
              }),
              c.error);
  }
}

}  // namespace
}  // namespace quib
