// check, preview and add-glyphs on a game whose texture is stored other than as unpacking stores
// it: NAME.dds read by its header in every format a user may bring, its smaller levels made again,
// and what cannot be read named in its own file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "formats/picture/texture_levels.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/debian_fonts.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int byte : bytes) text += static_cast<char>(byte);
  return text;
}

// A 16 x 4 texture of four blocks: A's, its two left columns opaque red and the rest clear, then
// three clear blocks (B on the first). Each format's bytes by its own layout.
struct Stored {
  const char* name;
  test::TestDdsHeader header;
  std::string a_block, clear_block;  // for 32 bits: a row of A's block, and a clear row
};

const Stored kStored[] = {
    // Two equal colours: the mode of three colours and transparent, index 3; red is index 0.
    {"DXT1",
     {.four_cc = "DXT1"},
     Bytes({0x00, 0xF8, 0x00, 0xF8, 0xF0, 0xF0, 0xF0, 0xF0}),
     Bytes({0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
    // Four bits of alpha a pixel, then a block of four colours: red is index 0.
    {"DXT3",
     {.four_cc = "DXT3"},
     Bytes({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}),
     std::string(16, '\0')},
    // Alpha 255 and 0, three bits a pixel: index 0 (255) twice then index 1 (0) twice a row.
    {"DXT5",
     {.four_cc = "DXT5"},
     Bytes({0xFF, 0x00, 0x40, 0x02, 0x24, 0x40, 0x02, 0x24, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}),
     std::string(16, '\0')},
    {"32-bit BGRA",
     {.format_flags = 0x41,
      .four_cc = std::string(4, '\0'),
      .bits = 32,
      .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
     Bytes({0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}),
     std::string(16, '\0')},
    {"32-bit RGBA",
     {.format_flags = 0x41,
      .four_cc = std::string(4, '\0'),
      .bits = 32,
      .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
     Bytes({0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}),
     std::string(16, '\0')},
};

std::string TextureFile(const Stored& stored) {
  test::TestDdsHeader header = stored.header;
  header.width = 16;
  header.height = 4;
  std::string texture = test::BuildDdsHeader(header);
  if (header.bits == 32) {
    // Row by row: A's four pixels, then twelve clear ones.
    for (int row = 0; row < 4; ++row) {
      texture += stored.a_block + stored.clear_block + stored.clear_block + stored.clear_block;
    }
  } else {
    texture += stored.a_block + stored.clear_block + stored.clear_block + stored.clear_block;
  }
  return texture;
}

test::TestFont Game() {
  test::TestFont font;
  font.scaleW = font.ddsScaleW = 16;
  font.scaleH = font.ddsScaleH = 4;
  font.glyphs = {{'A', 0, 0, 4, 4, 0, 0, 6, 0, 15}, {'B', 4, 0, 4, 4, 0, 0, 6, 0, 15}};
  return font;
}

TEST(TextureFormats, CheckAndPreviewReadTheTextureAsItsHeaderSaysItIsStored) {
  TempFolder folder;
  const std::string game = platform::PathText(folder / "game.xml");
  WriteFile(folder / "game.xml", test::BuildDescriptor(Game()));
  for (const Stored& stored : kStored) {
    SCOPED_TRACE(stored.name);
    WriteFile(folder / "game.dds", TextureFile(stored));
    // B lies on a clear block; A has its red.
    const auto checked = RunQuibconv({"check", game});
    EXPECT_EQ(checked.status, 1) << checked.err;
    EXPECT_EQ(checked.out, game +
                               "\n"
                               "  invisible-glyph: U+0042 B: its rectangle 4 x 4 at 4, 0 holds no "
                               "visible pixel\n"
                               "  1 fault\n");
    const fs::path picture = folder / "preview.png";
    const auto previewed =
        RunQuibconv({"preview", game, "--text", "A", "-o", platform::PathText(picture)});
    ASSERT_EQ(previewed.status, 0) << previewed.err;
    const RgbaPicture drawn = test::ReadPngFile(picture);
    // The margin of 4 pixels, then A's two red columns on every row of the line.
    for (std::uint32_t y = 4; y < 8; ++y) {
      std::vector<std::uint32_t> red;
      for (std::uint32_t x = 0; x < drawn.width; ++x) {
        const unsigned char* pixel = &drawn.pixels[(std::size_t{y} * drawn.width + x) * 4];
        if (pixel[0] == 0xFF && pixel[1] == 0 && pixel[2] == 0) red.push_back(x);
      }
      EXPECT_EQ(red, (std::vector<std::uint32_t>{4, 5})) << "row " << y;
    }
  }
}

// A letter added goes into the texture as it was stored: the same header, the same length, A's
// block bit for bit, and the letter there for check to see.
TEST(TextureFormats, AddGlyphsWritesTheTextureBackAsItWasStored) {
  TempFolder folder;
  const std::string game = platform::PathText(folder / "game.xml");
  WriteFile(folder / "game.xml", test::BuildDescriptor(Game()));
  RgbaPicture hand{2, 2, std::vector<unsigned char>(16, 0xFF)};
  const std::string png = test::PngBytes(hand);
  WriteFile(folder / "hand.png", png);
  fs::create_directory(folder / "out");
  for (const Stored& stored : kStored) {
    SCOPED_TRACE(stored.name);
    const std::string texture = TextureFile(stored);
    WriteFile(folder / "game.dds", texture);
    const auto added = RunQuibconv({"add-glyphs", game, "--glyph",
                                    "U+0043=" + platform::PathText(folder / "hand.png") + ",0,0,3",
                                    "-o", platform::PathText(folder / "out" / "game.xml")});
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string written = ReadFile(folder / "out" / "game.dds");
    ASSERT_EQ(written.size(), texture.size());
    EXPECT_EQ(written.substr(0, 128), texture.substr(0, 128));
    const std::size_t a_row = stored.a_block.size();
    for (std::size_t at = 128; at < texture.size(); at += stored.header.bits == 32 ? 64 : 1000) {
      EXPECT_EQ(written.substr(at, a_row), texture.substr(at, a_row)) << "A's block at " << at;
    }
    // Only B, on its clear block, is invisible: C has its white.
    const auto checked = RunQuibconv({"check", platform::PathText(folder / "out" / "game.xml")});
    EXPECT_NE(checked.out.find("U+0042 B: its rectangle"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find("U+0043"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("  1 fault\n"), std::string::npos) << checked.out;
  }
}

// A picture 8 x 4 for the game's 16 x 4, or a texture that is none: the error names the file.
TEST(TextureFormats, AddGlyphsNamesTheTextureFileAtFault) {
  TempFolder folder;
  const std::string game = platform::PathText(folder / "game.xml");
  WriteFile(folder / "game.xml", test::BuildDescriptor(Game()));
  RgbaPicture hand{2, 2, std::vector<unsigned char>(16, 0xFF)};
  const std::string png = test::PngBytes(hand);
  WriteFile(folder / "hand.png", png);
  const std::vector<std::string> add = {
      "add-glyphs", game,
      "--glyph",    "U+0043=" + platform::PathText(folder / "hand.png") + ",0,0,3",
      "-o",         platform::PathText(folder / "out.xml")};

  WriteFile(
      folder / "game.dds",
      test::BuildDdsHeader({.width = 16, .height = 4, .four_cc = "DX10"}) + std::string(64, '\0'));
  auto result = RunQuibconv(add);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: " + platform::PathText(folder / "game.dds") +
                            ": Error - DDS pixel format DX10 is not DXT1, DXT3, DXT5 or 32-bit "
                            "RGBA.\n");

  WriteFile(folder / "game.dds", TextureFile(kStored[2]));
  RgbaPicture narrow{8, 4, std::vector<unsigned char>(128, 0x7F)};
  WriteFile(folder / "game.png", test::PngBytes(narrow));
  fs::last_write_time(folder / "game.png",
                      fs::last_write_time(folder / "game.dds") + std::chrono::seconds(5));
  result = RunQuibconv(add);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quibconv: " + platform::PathText(folder / "game.png") +
                            ": Error - Picture size 8 x 4 differs from the descriptor's dds "
                            "scaleW 16 and scaleH 4.\n");
  EXPECT_EQ(test::ListingOf(folder.Path()), "game.dds game.png game.xml hand.png");
}

// The chain of a 64 x 64 picture, clear but for A's 16 x 16, as DXT5, each level made from the one
// above by a 2 x 2 mean, or levels of noise that no filter made.
std::string Chain(bool made_by_a_filter) {
  RgbaPicture level = test::TestPicture(64, 64);
  for (std::size_t y = 0; y < 64; ++y) {
    for (std::size_t x = 0; x < 64; ++x) {
      if (x >= 16 || y >= 16) level.pixels[(y * 64 + x) * 4 + 3] = 0;
    }
  }
  std::string bytes;
  for (std::uint32_t k = 0; k < FullChainLevels(64, 64); ++k) {
    if (k > 0) {
      level = ReduceLevel(level, LevelFilter::kBox);
      if (!made_by_a_filter) {
        for (std::size_t i = 0; i < level.pixels.size(); ++i) {
          level.pixels[i] = static_cast<unsigned char>(i * 7919 % 251);
        }
      }
    }
    const std::vector<unsigned char> stored = EncodeDxt5Payload(level);
    bytes.append(stored.begin(), stored.end());
  }
  return bytes;
}

TEST(TextureFormats, AddGlyphsSaysHowItMakesTheLevelsAndWarnsOfBytesAfterThem) {
  TempFolder folder;
  RgbaPicture hand{4, 4, std::vector<unsigned char>(64, 0xFF)};
  const std::string png = test::PngBytes(hand);
  WriteFile(folder / "hand.png", png);
  const std::string game = platform::PathText(folder / "game.quib");
  const std::string levels_line = game + ": texture's 6 smaller levels ";
  struct Case {
    const char* name;
    std::string payload;
    bool dry_run;
    std::string out_has, err;
  };
  const Case cases[] = {
      {"a chain of 2 x 2 means", Chain(true), false,
       levels_line + "made again with a box filter, as the game's were made\n", ""},
      {"a dry run", Chain(true), true,
       levels_line + "would be made again with a box filter, as the game's were made\n", ""},
      {"levels of noise", Chain(false), false,
       levels_line + "made again with a box filter: the game's own filter could not be told from "
                     "its levels\n",
       ""},
      {"the largest level and more", Chain(true).substr(0, 4096) + "tail", false,
       "texture 64 x 64, as it was\n",
       "quibconv: warning: " + game +
           ": 4 bytes follow the texture's levels; they are kept as they were, without the new "
           "glyphs\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestFont font;
    font.scaleW = font.scaleH = font.ddsScaleW = font.ddsScaleH = 64;
    font.glyphs = {{'A', 0, 0, 16, 16, 0, 0, 17, 0, 15}};
    font.payload = c.payload;
    WriteFile(folder / "game.quib", test::BuildContainer(font));
    std::vector<std::string> add = {
        "add-glyphs", game,
        "--glyph",    "U+0042=" + platform::PathText(folder / "hand.png") + ",0,0,5",
        "-o",         platform::PathText(folder / "out.quib")};
    if (c.dry_run) add.push_back("--dry-run");
    const auto result = RunQuibconv(add);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.out_has), std::string::npos) << result.out;
    EXPECT_EQ(result.err, c.err);
    if (!c.dry_run) {
      // A glyph record of 40 bytes longer, its payload as long as it was: levels and tail.
      EXPECT_EQ(ReadFile(folder / "out.quib").size(), ReadFile(folder / "game.quib").size() + 40);
    }
    fs::remove(folder / "out.quib");
  }
}

// A letter composed from the game's own takes the game's blocks along only from a DXT5 texture;
// in any other format the texture is stored again as it was, the letter with it.
TEST(TextureFormats, AddGlyphsComposesInEveryFormat) {
  if (const auto why = test::WhyNoImageMagick()) GTEST_SKIP() << *why;
  TempFolder folder;
  const std::string font = test::DebianFontPath(test::kDejaVuSansPath);
  const auto made =
      RunQuibconv({"make-font", font, "--size", "24", "--chars", "32-126", "--unpacked", "-q", "-o",
                   platform::PathText(folder / "made.xml")});
  ASSERT_EQ(made.status, 0) << made.err;
  // ImageMagick's own textures of the game's picture, in the formats it writes.
  for (const char* compression : {"none", "dxt1", "dxt5"}) {
    SCOPED_TRACE(compression);
    const fs::path game = folder / compression / "game.xml";
    fs::create_directory(game.parent_path());
    fs::copy_file(folder / "made.xml", game);
    test::RunImageMagick({platform::PathText(folder / "made.png"), "-define",
                          std::string("dds:compression=") + compression, "-define", "dds:mipmaps=0",
                          platform::PathText(folder / compression / "game.dds")});
    const auto added =
        RunQuibconv({"add-glyphs", platform::PathText(game), "--font", font, "--chars", "U+010D",
                     "-o", platform::PathText(game.parent_path() / "out.xml")});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("composed: \u010D = c + \u02C7"), std::string::npos) << added.out;
    EXPECT_EQ(test::ImageMagickPixels(game.parent_path() / "out.dds").size() % 4, 0u);
  }
}

}  // namespace
}  // namespace quib
