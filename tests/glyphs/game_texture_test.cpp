// A game's texture as add-glyphs reads and writes it: by its header (DXT1, DXT3, DXT5, 32 bits a
// pixel), with its chain of smaller levels, written back the way it was stored with every block
// the new glyphs leave alone bit for bit; held against ImageMagick's decoding and its own chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "containers/pack.h"
#include "formats/picture/dds.h"
#include "formats/picture/texture_codec.h"
#include "formats/picture/texture_levels.h"
#include "formats/picture/texture_rewrite.h"
#include "formats/text/character_set.h"
#include "game_font/bitmap_font.h"
#include "game_font/stored_texture.h"
#include "glyphs/add_glyphs.h"
#include "glyphs/glyphs_from_font.h"
#include "glyphs/make_font.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/debian_fonts.h"
#include "support/failure_message.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

std::string AsText(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

DdsTextureLayout LayoutOf(const std::string& dds) {
  return ReadDdsLayout(std::span<const unsigned char, kDdsHeaderSize>(
      reinterpret_cast<const unsigned char*>(dds.data()), kDdsHeaderSize));
}

DdsTextureLayout LevelLayout(DdsTextureLayout layout, std::uint32_t level) {
  const LevelSize size = SizeOfLevel(layout.width, layout.height, level);
  layout.width = size.width;
  layout.height = size.height;
  return layout;
}

// The bytes of one level of a texture stored after a DDS header.
std::string LevelBytes(const std::string& dds, std::uint32_t level) {
  const DdsTextureLayout layout = LayoutOf(dds);
  return dds.substr(kDdsHeaderSize + LevelsLength(layout, level),
                    LevelLayout(layout, level).PayloadLength());
}

// A picture's pixels stored one level in a format of ours: DXT1 with its one bit of alpha and
// DXT3 (ImageMagick writes neither), or 32-bit RGBA by its masks.
std::string Stored(const DdsTextureLayout& layout, const RgbaPicture& picture) {
  return AsText(test::StoredAs(layout, picture));
}

// How a game's NAME.dds is made from its picture atlas.png, in folder.
struct Storing {
  const char* name;
  // ImageMagick's arguments between atlas.png and game.dds; none for a texture of ours.
  std::vector<std::string> image_magick;
  test::TestDdsHeader header;  // of a texture of ours, its size set when made
  bool levels = false;         // a full chain of smaller levels
};

const test::TestDdsHeader kDxt1Header{.four_cc = "DXT1"};
const test::TestDdsHeader kDxt3Header{.four_cc = "DXT3"};
const test::TestDdsHeader kRgbaHeader{.format_flags = 0x41,
                                      .four_cc = std::string(4, '\0'),
                                      .bits = 32,
                                      .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}};

const Storing kStorings[] = {
    {"DXT1 with one bit of alpha", {}, kDxt1Header},
    {"DXT3", {}, kDxt3Header},
    {"32-bit RGBA", {}, kRgbaHeader},
    {"ImageMagick's DXT5 with its levels", {"-define", "dds:compression=dxt5"}, {}, true},
    {"ImageMagick's 32-bit BGRA with its levels", {"-define", "dds:compression=none"}, {}, true},
};

void Store(const Storing& storing, const RgbaPicture& atlas, const fs::path& folder) {
  if (!storing.image_magick.empty()) {
    test::WriteFile(folder / "atlas.png", test::PngBytes(atlas));
    std::vector<std::string> arguments = {platform::PathText(folder / "atlas.png")};
    arguments.insert(arguments.end(), storing.image_magick.begin(), storing.image_magick.end());
    arguments.push_back(platform::PathText(folder / "game.dds"));
    test::RunImageMagick(arguments);
    fs::remove(folder / "atlas.png");
    return;
  }
  test::TestDdsHeader header = storing.header;
  header.width = static_cast<std::int32_t>(atlas.width);
  header.height = static_cast<std::int32_t>(atlas.height);
  const std::string header_bytes = test::BuildDdsHeader(header);
  test::WriteFile(folder / "game.dds", header_bytes + Stored(LayoutOf(header_bytes), atlas));
}

// The 4 x 4 blocks the glyphs' rectangles touch, and those a filter's reach carries them to in a
// smaller level: a tent reaches a pixel past a 2 x 2 mean, so a block further at most.
struct BlockBox {
  std::int64_t left, top, right, bottom;  // blocks, inclusive
  bool Holds(std::int64_t column, std::int64_t row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
  BlockBox Below() const { return {left / 2 - 1, top / 2 - 1, (right + 1) / 2, (bottom + 1) / 2}; }
};

std::vector<BlockBox> BoxesOf(const std::vector<GlyphRecord>& glyphs) {
  std::vector<BlockBox> boxes;
  for (const GlyphRecord& glyph : glyphs) {
    if (glyph.width <= 0 || glyph.height <= 0) continue;
    boxes.push_back({glyph.x / 4, glyph.y / 4, (glyph.x + glyph.width - 1) / 4,
                     (glyph.y + glyph.height - 1) / 4});
  }
  return boxes;
}

// Whether a level's unit (a block, or for 32 bits the pixels of a 4 x 4 block) holds the same
// bytes in two textures stored alike.
bool SameBlock(const DdsTextureLayout& layout, const std::string& a, const std::string& b,
               std::uint32_t column, std::uint32_t row) {
  const std::uint32_t columns = (layout.width + 3) / 4;
  if (layout.compressed) {
    const std::size_t size = BlockBytes(layout.blocks);
    const std::size_t at = (std::size_t{row} * columns + column) * size;
    return a.compare(at, size, b, at, size) == 0;
  }
  for (std::uint32_t y = row * 4; y < std::min(row * 4 + 4, layout.height); ++y) {
    const std::size_t at = (std::size_t{y} * layout.width + column * 4) * 4;
    const std::size_t count = std::min(4u, layout.width - column * 4) * 4;
    if (a.compare(at, count, b, at, count) != 0) return false;
  }
  return true;
}

class GameTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = test::WhyNoImageMagick()) GTEST_SKIP() << *why;
  }

  // A game made from DejaVu Sans (printable ASCII at 20 px) in a texture of width x height, or
  // the smallest that holds it, unpacked; its atlas's pixels.
  RgbaPicture MakeGame(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
    FontAtlasOptions options;
    options.pixel_size = 20;
    options.characters = ParseCharacterSet("32-126");
    options.texture_width = width;
    options.texture_height = height;
    MakeFontFile(test::kDejaVuSansPath, folder / "game.quib", options, true);
    fs::remove(folder / "game.quib");
    return ReadGameFont(folder / "game.xml").texture;
  }

  TempFolder folder;
  std::vector<unsigned char> font_bytes = test::DejaVuSansBytes();
};

TEST_F(GameTexture, IsReadByItsHeaderAsImageMagickDecodesIt) {
  for (const auto& [width, height] : {std::pair{256u, 256u}, std::pair{256u, 64u}}) {
    const RgbaPicture atlas = MakeGame(width, height);
    std::vector<Storing> storings(std::begin(kStorings), std::end(kStorings));
    // ImageMagick's own DXT1 drops alpha: opaque, but read all the same.
    storings.push_back({"ImageMagick's DXT1", {"-define", "dds:compression=dxt1"}, {}, true});
    for (const Storing& storing : storings) {
      SCOPED_TRACE(std::string(storing.name) + ", " + std::to_string(width) + " x " +
                   std::to_string(height));
      Store(storing, atlas, folder.Path());
      const std::vector<unsigned char> expected = test::ImageMagickPixels(folder / "game.dds");
      const BitmapFont font = ReadBitmapFont(folder / "game.xml");
      EXPECT_EQ(ReadBitmapFontTexture(font).pixels, expected);
      EXPECT_EQ(ReadGameFont(folder / "game.xml").texture.pixels, expected);
    }
  }
}

// Letters added to a game stored each way: the same header, format and levels, every block the
// new glyphs leave alone bit for bit on every level, and what ImageMagick decodes of the result is
// what the game's font is read as.
TEST_F(GameTexture, AddedLettersAreStoredAsTheGamesTextureWas) {
  for (const auto& [width, height] : {std::pair{256u, 256u}, std::pair{256u, 128u}}) {
    const RgbaPicture atlas = MakeGame(width, height);
    for (const Storing& storing : kStorings) {
      SCOPED_TRACE(std::string(storing.name) + ", " + std::to_string(width) + " x " +
                   std::to_string(height));
      Store(storing, atlas, folder.Path());
      const std::string before = test::ReadFile(folder / "game.dds");
      GameFont game = ReadGameFont(folder / "game.xml");
      const std::uint32_t levels = game.storage.levels;
      EXPECT_EQ(levels, storing.levels ? FullChainLevels(width, height) : 1u);
      const GlyphsFromFont drawn = DrawGlyphsFromFont(font_bytes, game, {U'Ř', U'Ŭ', U'ž'}, {});
      const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
      ASSERT_FALSE(addition.grows);
      fs::create_directory(folder / "out");
      WriteFontWithGlyphs(game, drawn.added, addition, folder / "out" / "game.xml",
                          ExistingTarget::kReplace);
      const std::string after = test::ReadFile(folder / "out" / "game.dds");

      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after.substr(0, kDdsHeaderSize), before.substr(0, kDdsHeaderSize));
      const DdsTextureLayout layout = LayoutOf(before);
      std::vector<BlockBox> reach = BoxesOf(addition.records);
      std::size_t kept = 0;
      for (std::uint32_t k = 0; k < levels; ++k) {
        const DdsTextureLayout level = LevelLayout(layout, k);
        const std::string old_level = LevelBytes(before, k), new_level = LevelBytes(after, k);
        for (std::uint32_t row = 0; row < (level.height + 3) / 4; ++row) {
          for (std::uint32_t column = 0; column < (level.width + 3) / 4; ++column) {
            if (std::any_of(reach.begin(), reach.end(),
                            [&](const BlockBox& box) { return box.Holds(column, row); })) {
              continue;
            }
            ++kept;
            ASSERT_TRUE(SameBlock(level, old_level, new_level, column, row))
                << "level " << k << ", block " << column << ", " << row;
          }
        }
        for (BlockBox& box : reach) box = box.Below();
      }
      EXPECT_GT(kept, std::size_t{width} * height / 16 * 9 / 10) << "most blocks are far off";
      const GameFont written = ReadGameFont(folder / "out" / "game.xml");
      EXPECT_EQ(written.texture.pixels, test::ImageMagickPixels(folder / "out" / "game.dds"));
      // The new letters are there: each has ink at its glyph's place.
      for (const GlyphRecord& record : addition.records) {
        std::size_t ink = 0;
        for (std::int32_t y = record.y; y < record.y + record.height; ++y) {
          for (std::int32_t x = record.x; x < record.x + record.width; ++x) {
            ink += written.texture.pixels[(std::size_t(y) * width + x) * 4 + 3] >= 128;
          }
        }
        EXPECT_GT(ink, 10u) << "glyph " << record.id;
      }
      fs::remove_all(folder / "out");
    }
  }
}

// Each level of a texture as ImageMagick decodes it, given a DDS file of its own.
std::vector<RgbaPicture> LevelsByImageMagick(const std::string& dds, std::uint32_t first,
                                             const fs::path& folder) {
  const DdsTextureLayout layout = LayoutOf(dds);
  std::vector<RgbaPicture> levels;
  for (std::uint32_t k = first; k < FullChainLevels(layout.width, layout.height); ++k) {
    const DdsTextureLayout level = LevelLayout(layout, k);
    std::string header = dds.substr(0, kDdsHeaderSize);
    header.replace(12, 8, test::Le32(level.height) + test::Le32(level.width));
    header.replace(28, 4, test::Le32(1));  // one level
    test::WriteFile(folder / "level.dds", header + LevelBytes(dds, k));
    const std::vector<unsigned char> pixels = test::ImageMagickPixels(folder / "level.dds");
    levels.push_back({level.width, level.height, pixels});
  }
  fs::remove(folder / "level.dds");
  return levels;
}

// The smaller levels made again where the new glyphs reach them come closer to ImageMagick's own
// filter over the new level above than to any other, in every level ImageMagick decodes; a
// container's payload with the full chain keeps it too (as long as it was, in the game's filter).
TEST_F(GameTexture, SmallerLevelsAreMadeAgainWithTheFilterTheGameUsed) {
  const RgbaPicture atlas = MakeGame(std::nullopt, std::nullopt);  // full: it must grow
  Store(kStorings[3], atlas, folder.Path());  // ImageMagick's DXT5 with its levels
  const std::string before = test::ReadFile(folder / "game.dds");
  for (const bool container : {false, true}) {
    SCOPED_TRACE(container ? "a container" : "a descriptor");
    fs::path game_path = folder / "game.xml";
    if (container) {
      PackFile(folder / "game.dds");
      game_path = folder / "game.quib";
    }
    GameFont game = ReadGameFont(game_path);
    ASSERT_EQ(game.storage.levels, FullChainLevels(atlas.width, atlas.height));
    EXPECT_EQ(game.storage.filter, LevelFilter::kTriangle) << "ImageMagick's tent";
    // Enough letters to grow the texture, which then has the full chain of its own size.
    const GlyphsFromFont drawn =
        DrawGlyphsFromFont(font_bytes, game, ParseCharacterSet("U+0400-U+045F"), {});
    const GlyphAddition addition = PlanGlyphAddition(game, drawn.added, std::nullopt);
    ASSERT_TRUE(addition.grows);
    const fs::path output = folder / "out" / game_path.filename();
    fs::create_directory(folder / "out");
    WriteFontWithGlyphs(game, drawn.added, addition, output, ExistingTarget::kReplace);
    std::string after;
    if (container) {
      // The payload has no header of its own: ImageMagick reads it behind the game's, grown.
      const BitmapFont font = ReadBitmapFont(output);
      std::string header = before.substr(0, kDdsHeaderSize);
      header.replace(12, 8,
                     test::Le32(static_cast<std::int32_t>(addition.texture.height)) +
                         test::Le32(static_cast<std::int32_t>(addition.texture.width)));
      after =
          header + test::ReadFile(output).substr(font.payload_offset, font.texture.ddsDataLength);
    } else {
      after = test::ReadFile(folder / "out" / "game.dds");
      EXPECT_EQ(LayoutOf(after).mip_count,
                FullChainLevels(addition.texture.width, addition.texture.height));
    }
    const DdsTextureLayout grown = LayoutOf(after);
    ASSERT_EQ(grown.height, addition.texture.height);
    ASSERT_EQ(after.size(),
              kDdsHeaderSize + LevelsLength(grown, FullChainLevels(grown.width, grown.height)));

    const std::vector<RgbaPicture> levels = LevelsByImageMagick(after, 0, folder / "out");
    std::size_t remade = 0;
    for (std::uint32_t k = 1; k < levels.size(); ++k) {
      // Pixels of blocks the rewriting made: those differing from the game's level, and every
      // one past the old edge.
      const DdsTextureLayout old_level = LevelLayout(LayoutOf(before), k);
      const std::string old_bytes = LevelBytes(before, k), new_bytes = LevelBytes(after, k);
      double tent = 0, box = 0;
      std::size_t remade_here = 0;
      for (std::uint32_t y = 0; y < levels[k].height; ++y) {
        for (std::uint32_t x = 0; x < levels[k].width; ++x) {
          const bool old_block = y < old_level.height && x < old_level.width &&
                                 SameBlock(old_level, old_bytes, new_bytes, x / 4, y / 4);
          if (old_block) continue;
          ++remade_here;
          unsigned char by_tent[4], by_box[4];
          ReducePixel(levels[k - 1], LevelFilter::kTriangle, x, y, by_tent);
          ReducePixel(levels[k - 1], LevelFilter::kBox, x, y, by_box);
          const double stored = levels[k].pixels[(std::size_t{y} * levels[k].width + x) * 4 + 3];
          tent += (by_tent[3] - stored) * (by_tent[3] - stored);
          box += (by_box[3] - stored) * (by_box[3] - stored);
        }
      }
      if (remade_here >= 64) {
        EXPECT_LT(tent, box) << "level " << k;
      }
      remade += remade_here;
    }
    EXPECT_GT(remade, 1000u);
    fs::remove_all(folder / "out");
  }
}

// A level of 4 x 4 pixels, the smallest a block holds: a glyph of its own grows the texture to
// 4 x 8, whose chain has four levels.
TEST_F(GameTexture, AFourByFourTextureGrowsWithItsLevels) {
  test::TestFont font;
  font.scaleW = font.scaleH = font.ddsScaleW = font.ddsScaleH = 4;
  font.glyphs = {{'A', 0, 0, 3, 3, 0, 0, 4, 0, 15}};
  RgbaPicture atlas{4, 4, std::vector<unsigned char>(64)};
  for (std::size_t y = 0; y < 3; ++y) {
    for (std::size_t x = 0; x < 3; ++x) std::fill_n(&atlas.pixels[(y * 4 + x) * 4], 4, 0xFF);
  }
  for (const Storing& storing : kStorings) {
    SCOPED_TRACE(storing.name);
    test::WriteFile(folder / "game.xml", test::BuildDescriptor(font));
    Store(storing, atlas, folder.Path());
    const std::string before = test::ReadFile(folder / "game.dds");
    GameFont game = ReadGameFont(folder / "game.xml");
    ASSERT_EQ(game.storage.levels, storing.levels ? 3u : 1u);
    GlyphsToAdd added;
    added.glyphs.push_back({U'B', {3, 3, std::vector<unsigned char>(36, 0xFF)}, 0, 0, 4});
    const GlyphAddition addition = PlanGlyphAddition(game, added, std::nullopt);
    ASSERT_EQ(addition.texture.width, 4u);
    ASSERT_EQ(addition.texture.height, 8u);
    fs::create_directory(folder / "out");
    WriteFontWithGlyphs(game, added, addition, folder / "out" / "game.xml",
                        ExistingTarget::kReplace);
    const std::string after = test::ReadFile(folder / "out" / "game.dds");
    const DdsTextureLayout layout = LayoutOf(after);
    EXPECT_EQ(layout.FormatName(), LayoutOf(before).FormatName());
    EXPECT_EQ(std::tuple(layout.width, layout.height), std::tuple(4u, 8u));
    const std::uint32_t levels = storing.levels ? 4 : 1;
    if (storing.levels) {
      EXPECT_EQ(layout.mip_count, levels);
    }
    EXPECT_EQ(after.size(), kDdsHeaderSize + LevelsLength(layout, levels));
    EXPECT_EQ(LevelBytes(after, 0).substr(0, LevelBytes(before, 0).size()), LevelBytes(before, 0))
        << "A's block, bit for bit";
    EXPECT_EQ(ReadGameFont(folder / "out" / "game.xml").texture.pixels,
              test::ImageMagickPixels(folder / "out" / "game.dds"));
    fs::remove_all(folder / "out");
  }
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// A 64 x 64 game of one glyph on the test picture's first ring, its blocks elsewhere empty, and a
// glyph to add beside it: what is stored beyond the levels, and the headers that cannot be right.
class StoredBeyondTheLevels : public ::testing::Test {
 protected:
  StoredBeyondTheLevels() {
    font.scaleW = font.scaleH = font.ddsScaleW = font.ddsScaleH = 64;
    font.glyphs = {{'A', 0, 0, 16, 16, 0, 0, 17, 0, 15}};
    picture = test::TestPicture(64, 64);
    for (std::size_t y = 0; y < 64; ++y) {
      for (std::size_t x = 0; x < 64; ++x) {
        if (x >= 16 || y >= 16) picture.pixels[(y * 64 + x) * 4 + 3] = 0;
      }
    }
    added.glyphs.push_back({U'B', {4, 4, std::vector<unsigned char>(64, 0xFF)}, 0, 0, 5});
  }

  // The DXT5 chain of the picture, count levels of it, each made by a 2 x 2 mean.
  std::string Chain(std::uint32_t count) const {
    std::string bytes;
    RgbaPicture level = picture;
    DdsTextureLayout layout;
    for (std::uint32_t k = 0; k < count; ++k) {
      if (k > 0) level = ReduceLevel(level, LevelFilter::kBox);
      layout.width = level.width;
      layout.height = level.height;
      bytes += Stored(layout, level);
    }
    return bytes;
  }

  // Adds B and returns what is stored after the header, or after the container's records.
  std::string AddB(const fs::path& game_path) {
    GameFont game = ReadGameFont(game_path);
    const GlyphAddition addition = PlanGlyphAddition(game, added, std::nullopt);
    const fs::path output = folder / ("out" + game_path.extension().string());
    WriteFontWithGlyphs(game, added, addition, output, ExistingTarget::kReplace);
    if (output.extension() == ".xml")
      return test::ReadFile(folder / "out.dds").substr(kDdsHeaderSize);
    const BitmapFont written = ReadBitmapFont(output);
    return test::ReadFile(output).substr(written.payload_offset, written.texture.ddsDataLength);
  }

  TempFolder folder;
  test::TestFont font;
  RgbaPicture picture;
  GlyphsToAdd added;
};

TEST_F(StoredBeyondTheLevels, BytesPastTheLevelsStayAfterThemAsTheyWere) {
  const std::string tail = "a footer of some tool's own";
  const test::TestDdsHeader counted{.width = 64, .height = 64, .flags = 0x21007, .mip_count = 7};
  struct Case {
    const char* name;
    bool container;
    std::string header;  // before the payload of a NAME.dds
    std::string payload;
    std::uint32_t levels;
    std::uint64_t after_levels;
  };
  const Case cases[] = {
      {"a container's largest level and more", true, "", Chain(1) + tail, 1, tail.size()},
      // Not the chain's length: not taken for it, so kept as it was.
      {"a container's full chain and more", true, "", Chain(7) + tail, 1,
       Chain(7).size() - Chain(1).size() + tail.size()},
      {"a container's chain of three", true, "", Chain(3), 3, 0},
      {"a header that counts 7 levels, and more", false, test::BuildDdsHeader(counted),
       Chain(7) + tail, 7, tail.size()},
      {"unpacking's header over a container's full chain", false, test::BuildDdsTexture(font),
       Chain(7), 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestFont game = font;
    game.payload = c.payload;
    fs::path path = folder / "game.quib";
    if (c.container) {
      test::WriteFile(path, test::BuildContainer(game));
    } else {
      path = folder / "game.xml";
      test::WriteFile(path, test::BuildDescriptor(game));
      test::WriteFile(folder / "game.dds", c.header.substr(0, kDdsHeaderSize) + c.payload);
    }
    const GameFont read = ReadGameFont(path);
    EXPECT_EQ(read.storage.levels, c.levels);
    EXPECT_EQ(read.storage.BytesAfterLevels(), c.after_levels);
    const std::string stored = AddB(path);
    ASSERT_EQ(stored.size(), c.payload.size()) << "the texture did not grow";
    EXPECT_EQ(stored.substr(stored.size() - c.after_levels),
              c.payload.substr(c.payload.size() - c.after_levels));
    EXPECT_NE(stored.substr(0, Chain(1).size()), c.payload.substr(0, Chain(1).size()))
        << "B is drawn";
  }
}

TEST_F(StoredBeyondTheLevels, AHeaderThatCannotBeRightIsRefusedNamingWhy) {
  const auto header = [](test::TestDdsHeader fields) {
    fields.width = fields.height = 64;
    return test::BuildDdsHeader(fields);
  };
  struct Case {
    const char* name;
    std::string dds;
    std::string message;
  };
  const Case cases[] = {
      {"7 levels counted, the largest held", header({.flags = 0x21007, .mip_count = 7}) + Chain(1),
       "Error - Texture payload of 4096 bytes is too short for a DXT5 texture of 64 x 64 with the "
       "7 levels its header counts, which need 5488"},
      {"more levels counted than a chain has",
       header({.flags = 0x21007, .mip_count = 8}) + Chain(7),
       "Error - The texture's header counts 8 levels, more than the 7 a texture of 64 x 64 has"},
      {"32-bit RGB, no alpha",
       header({.format_flags = 0x40,
               .four_cc = std::string(4, '\0'),
               .bits = 32,
               .masks = {0xFF0000, 0xFF00, 0xFF, 0}}) +
           std::string(64 * 64 * 4, '\x7F'),
       "Error - The texture is stored as 32-bit RGB, without the alpha that the new glyphs' edges "
       "need"},
      {"DXT1 cut short", header({.four_cc = "DXT1"}) + Chain(1).substr(0, 1000),
       "Error - Texture payload of 1000 bytes is too short for a DXT1 texture of 64 x 64, which "
       "needs 2048"},
      {"another size than the descriptor's",
       test::BuildDdsHeader({.width = 64, .height = 32}) + Chain(1),
       "Error - Texture size 64 x 32 differs from the descriptor's dds scaleW 64 and scaleH 64"},
  };
  test::WriteFile(folder / "game.xml", test::BuildDescriptor(font));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(folder / "game.dds", c.dds);
    try {
      ReadGameFont(folder / "game.xml");
      ADD_FAILURE() << "read";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), c.message);
      ASSERT_TRUE(error.Location());
      EXPECT_EQ(error.Location()->file, folder / "game.dds") << "the texture is at fault";
    }
    EXPECT_EQ(test::ReadFile(folder / "game.dds"), c.dds);
    EXPECT_EQ(folder.Listing(), "game.dds game.xml");
  }
}

}  // namespace
}  // namespace quib
