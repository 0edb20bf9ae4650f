// unpack and pack with the texture as a picture, NAME.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "containers/pack.h"
#include "containers/unpack.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::BuildDescriptor;
using test::ReadFile;
using test::TempFolder;
using test::TestFont;
using test::TestPicture;
using test::WriteFile;

std::string PngFile(const RgbaPicture& picture) {
  std::string file;
  WritePng(picture, [&](const unsigned char* data, std::size_t count) {
    file.append(reinterpret_cast<const char*>(data), count);
  });
  return file;
}

RgbaPicture PictureIn(const std::string& file) {
  std::size_t at = 0;
  return ReadPng(
      [&](unsigned char* data, std::size_t count) {
        const std::size_t take = std::min(count, file.size() - at);
        file.copy(reinterpret_cast<char*>(data), take, at);
        at += take;
        return take;
      },
      file.size());
}

std::string AsText(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class PictureConversionTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* extension) const {
    return folder_ / (std::string("font") + extension);
  }
  // A font whose texture is the test picture at width x height, DXT5 as packing makes it.
  TestFont Font(std::uint32_t width, std::uint32_t height) const {
    TestFont font = test::ExampleFont();
    font.ddsScaleW = static_cast<std::int32_t>(width);
    font.ddsScaleH = static_cast<std::int32_t>(height);
    font.payload = AsText(EncodeDxt5Payload(TestPicture(width, height)));
    return font;
  }
  void Unpack() { UnpackFile(Path(".quib"), UnpackOptions{.picture = true}); }
  void Pack() { PackFile(Path(".png"), PackOptions{.picture = true}); }

  TempFolder folder_;
};

TEST_F(PictureConversionTest, UnpackWritesTheDecodedTextureBesideTheDescriptorAndTheTexture) {
  const TestFont font = Font(32, 16);
  WriteFile(Path(".quib"), BuildContainer(font));
  Unpack();
  EXPECT_EQ(folder_.Listing(), "font.dds font.png font.quib font.xml");
  EXPECT_EQ(ReadFile(Path(".xml")), BuildDescriptor(font));
  EXPECT_EQ(ReadFile(Path(".dds")).substr(128), font.payload);
  const RgbaPicture picture = PictureIn(ReadFile(Path(".png")));
  const std::vector<unsigned char> payload(font.payload.begin(), font.payload.end());
  EXPECT_EQ(picture.width, 32u);
  EXPECT_EQ(picture.height, 16u);
  EXPECT_EQ(picture.pixels, DecodeTexturePayload(payload, 32, 16).pixels);
}

// The payload is what a .dds of the picture holds after its header; a picture that went through
// unpacking untouched packs to the same container.
TEST_F(PictureConversionTest, PackCompressesThePictureAndTheRoundTripGivesTheSameContainer) {
  const TestFont font = Font(64, 32);
  WriteFile(Path(".png"), PngFile(TestPicture(64, 32)));
  WriteFile(Path(".xml"), BuildDescriptor(font));
  Pack();
  const std::string packed = ReadFile(Path(".quib"));
  EXPECT_EQ(packed, BuildContainer(font));

  Unpack();
  Pack();
  EXPECT_EQ(ReadFile(Path(".quib")), packed);
}

// DXT5 blocks as another encoder may write them: alpha endpoints in the six-level mode
// (alpha0 <= alpha1, indices 6 and 7 standing for 0 and 255), which this encoder never chooses,
// colour endpoints and indices from a seed.
std::string SixLevelBlocks(std::size_t count) {
  std::string blocks;
  std::uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  for (std::size_t block = 0; block < count; ++block) {
    const auto a = static_cast<unsigned char>(next()), b = static_cast<unsigned char>(next());
    blocks += static_cast<char>(std::min(a, b));
    blocks += static_cast<char>(std::max(a, b));
    for (int i = 0; i < 14; ++i) blocks += next();
  }
  return blocks;
}

// A picture unpacked and packed again untouched gives back the same container, whatever made
// its texture: the texture it replaces lends every block whose pixels are unchanged. That
// texture is NAME.dds, or the container when NAME.dds is missing; a texture of part blocks
// (6 x 6) goes round too.
TEST_F(PictureConversionTest, AnUntouchedRoundTripGivesBackTheSameContainerWhateverMadeTheTexture) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    bool without_texture;
  };
  for (const Case& c : {Case{"beside its texture", 16, 8, false},
                        Case{"texture missing", 16, 8, true}, Case{"6 x 6", 6, 6, false}}) {
    TestFont font = test::ExampleFont();
    font.ddsScaleW = c.width;
    font.ddsScaleH = c.height;
    font.payload = SixLevelBlocks(BlockPayloadLength(static_cast<std::uint32_t>(c.width),
                                                     static_cast<std::uint32_t>(c.height),
                                                     BlockFormat::kDxt5) /
                                  16);
    const std::string original = BuildContainer(font);
    WriteFile(Path(".quib"), original);
    Unpack();
    if (c.without_texture) std::filesystem::remove(Path(".dds"));
    Pack();
    EXPECT_EQ(ReadFile(Path(".quib")), original) << c.name;
  }
}

// An edit changes the blocks it touches and no other.
TEST_F(PictureConversionTest, AnEditChangesOnlyTheBlocksItTouches) {
  TestFont font = test::ExampleFont();
  font.ddsScaleW = 16;
  font.ddsScaleH = 8;
  font.payload = SixLevelBlocks(8);
  WriteFile(Path(".quib"), BuildContainer(font));
  Unpack();
  RgbaPicture picture = PictureIn(ReadFile(Path(".png")));
  for (std::uint32_t y = 5; y < 7; ++y) {  // a stroke inside the block at (4, 4)
    for (std::uint32_t x = 5; x < 7; ++x) picture.pixels[(y * 16 + x) * 4 + 3] = 123;
  }
  WriteFile(Path(".png"), PngFile(picture));
  Pack();
  const std::string packed = ReadFile(Path(".quib"));
  const std::size_t payload = packed.size() - 4 - font.payload.size();
  for (std::size_t block = 0; block < 8; ++block) {
    EXPECT_EQ(packed.substr(payload + block * 16, 16) == font.payload.substr(block * 16, 16),
              block != 5)
        << "block " << block;
  }
}

TEST_F(PictureConversionTest, APictureThatCannotBeTheTextureWritesNothing) {
  struct Case {
    const char* name;
    std::string png;
    std::int32_t dds_width, dds_height;
    std::string message;
  };
  const Case cases[] = {
      {"not a PNG", "DDS |not a picture", 8, 8,
       "Error - Invalid PNG file, it does not begin with the PNG signature"},
      {"cut short", PngFile(TestPicture(8, 8)).substr(0, 60), 8, 8,
       "Error - Invalid PNG file, it ends too soon"},
      {"another size", PngFile(TestPicture(8, 8)), 8, 12,
       "Error - Picture size 8 x 8 differs from the descriptor's dds scaleW 8 and scaleH 12"},
  };
  for (const Case& c : cases) {
    TestFont font = test::ExampleFont();
    font.ddsScaleW = c.dds_width;
    font.ddsScaleH = c.dds_height;
    WriteFile(Path(".png"), c.png);
    WriteFile(Path(".xml"), BuildDescriptor(font));
    WriteFile(Path(".quib"), "an older container");
    EXPECT_EQ(test::FailureMessageOf([&] { Pack(); }), c.message) << c.name;
    EXPECT_EQ(ReadFile(Path(".quib")), "an older container") << c.name;
    EXPECT_EQ(folder_.Listing(), "font.png font.quib font.xml") << c.name;
  }
}

TEST_F(PictureConversionTest, ATextureThatCannotBeAPictureUnpacksNothing) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::size_t payload;
    std::string message;
  };
  const Case cases[] = {
      {"payload short", 16, 16, 255,
       "Error - Texture payload of 255 bytes is too short for a texture of 16 x 16, which "
       "needs 256"},
      {"no width", 0, 16, 256, "Error - Texture size 0 x 16 cannot be a picture"},
      {"negative height", 16, -16, 256, "Error - Texture size 16 x -16 cannot be a picture"},
  };
  for (const Case& c : cases) {
    TestFont font = test::ExampleFont();
    font.ddsScaleW = c.width;
    font.ddsScaleH = c.height;
    font.payload = std::string(c.payload, '\x11');
    WriteFile(Path(".quib"), BuildContainer(font));
    EXPECT_EQ(test::FailureMessageOf([&] { Unpack(); }), c.message) << c.name;
    EXPECT_EQ(folder_.Listing(), "font.quib") << c.name;
  }
}

}  // namespace
}  // namespace quib
