// quibconv preview as a user runs it: the text drawn as the game draws it, into a picture that is
// written whole or not at all.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

using Colour = std::array<unsigned char, 3>;
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr Colour kRed{0xFF, 0x00, 0x00};
constexpr Colour kGreen{0x00, 0xFF, 0x00};
constexpr Colour kMagenta{0xFF, 0x00, 0xFF};  // a missing character's box

// The margin the picture keeps around the text, in pixels of the font.
constexpr std::uint32_t kMargin = 4;

// A 16 x 16 texture, transparent but for its top left 4 x 4 block in colour: every glyph of the
// fixtures is that block, drawn 4 x 4 at the pen on the line's top, a line 4 pixels tall.
RgbaPicture Texture(const Colour& colour) {
  RgbaPicture picture{16, 16, std::vector<unsigned char>(16 * 16 * 4)};
  for (std::size_t y = 0; y < 4; ++y) {
    for (std::size_t x = 0; x < 4; ++x) {
      unsigned char* pixel = &picture.pixels[(y * 16 + x) * 4];
      std::copy(colour.begin(), colour.end(), pixel);
      pixel[3] = 0xFF;
    }
  }
  return picture;
}

test::TestFont Font(const std::u32string& characters, const Colour& colour, int advance = 6,
                    std::vector<test::Kerning> kernings = {}) {
  test::TestFont font;
  font.scaleW = font.scaleH = font.ddsScaleW = font.ddsScaleH = 16;
  for (const char32_t c : characters) {
    font.glyphs.push_back({static_cast<std::int32_t>(c), 0, 0, 4, 4, 0, 0, advance, 0, 15});
  }
  font.kernings = std::move(kernings);
  const std::vector<unsigned char> payload = EncodeDxt5Payload(Texture(colour));
  font.payload.assign(payload.begin(), payload.end());
  return font;
}

bool Is(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y, const Colour& colour) {
  const unsigned char* pixel = &picture.pixels[(std::size_t{y} * picture.width + x) * 4];
  return std::equal(colour.begin(), colour.end(), pixel);
}

// The columns of row y in the colour.
std::vector<std::uint32_t> Columns(const RgbaPicture& picture, std::uint32_t y,
                                   const Colour& colour) {
  std::vector<std::uint32_t> columns;
  for (std::uint32_t x = 0; x < picture.width; ++x) {
    if (Is(picture, x, y, colour)) columns.push_back(x);
  }
  return columns;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> range;
  for (std::uint32_t x = first; x <= last; ++x) range.push_back(x);
  return range;
}

TEST(Preview, AKerningPairWithANegativeAmountDrawsCloser) {
  TempFolder folder;
  WriteFile(folder / "plain.quib", test::BuildContainer(Font(U"AV", kWhite)));
  WriteFile(folder / "kerned.quib", test::BuildContainer(Font(U"AV", kWhite, 6, {{'A', 'V', -2}})));
  for (const char* name : {"plain", "kerned"}) {
    const auto result = RunQuibconv({"preview", (folder / (std::string(name) + ".quib")).string(),
                                     "--text", "AV", "-o", (folder / name).string() + ".png"});
    EXPECT_EQ(result.status, 0) << result.err;
  }
  // A at the margin, 4 to 7; V at the pen 4 + 6, or 2 closer.
  const std::uint32_t row = kMargin + 1;
  std::vector<std::uint32_t> apart = Range(4, 7);
  for (const std::uint32_t x : Range(10, 13)) apart.push_back(x);
  EXPECT_EQ(Columns(test::ReadPngFile(folder / "plain.png"), row, kWhite), apart);
  EXPECT_EQ(Columns(test::ReadPngFile(folder / "kerned.png"), row, kWhite), Range(4, 11));
}

// A font that packs its glyphs in channels keeps A in blue and B in green at one place: each is
// drawn from its own channel, in white, as opaque as the channel is bright.
TEST(Preview, AGlyphKeptInAChannelIsDrawnFromItAlone) {
  TempFolder folder;
  // The 4 x 4 block: its two left columns blue (A's ink), its two right ones green (B's).
  RgbaPicture texture{16, 16, std::vector<unsigned char>(16 * 16 * 4)};
  for (std::size_t y = 0; y < 4; ++y) {
    for (std::size_t x = 0; x < 4; ++x) {
      unsigned char* pixel = &texture.pixels[(y * 16 + x) * 4];
      pixel[x < 2 ? 2 : 1] = 0xFF;
      pixel[3] = 0xFF;
    }
  }
  test::TestFont font;
  font.scaleW = font.scaleH = font.ddsScaleW = font.ddsScaleH = 16;
  font.glyphs = {{'A', 0, 0, 4, 4, 0, 0, 6, 0, 1}, {'B', 0, 0, 4, 4, 0, 0, 6, 0, 2}};
  const std::vector<unsigned char> payload = EncodeDxt5Payload(texture);
  font.payload.assign(payload.begin(), payload.end());
  WriteFile(folder / "packed.quib", test::BuildContainer(font));
  for (const auto& [text, ink] : {std::pair{"A", Range(4, 5)}, std::pair{"B", Range(6, 7)}}) {
    SCOPED_TRACE(text);
    const auto result = RunQuibconv({"preview", (folder / "packed.quib").string(), "--text", text,
                                     "-o", (folder / "packed.png").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const RgbaPicture picture = test::ReadPngFile(folder / "packed.png");
    EXPECT_EQ(Columns(picture, kMargin + 1, kWhite), ink);
    EXPECT_TRUE(Columns(picture, kMargin + 1, {0x00, 0x00, 0xFF}).empty());
    EXPECT_TRUE(Columns(picture, kMargin + 1, kGreen).empty());
  }
}

// An unpacked font's texture is NAME.png when that was changed after NAME.dds, so an edit shows.
TEST(Preview, AnUnpackedFontsTextureIsTheNewerOfItsPictureAndTexture) {
  TempFolder folder;
  const test::TestFont font = Font(U"A", kWhite);
  WriteFile(folder / "game.xml", test::BuildDescriptor(font));
  WriteFile(folder / "game.dds", test::BuildDdsTexture(font));
  const std::string edited = test::PngBytes(Texture(kRed));
  WriteFile(folder / "game.png", edited);
  const auto dds_time = fs::last_write_time(folder / "game.dds");
  const struct {
    std::chrono::seconds png_after_dds;
    Colour drawn;
  } cases[] = {{std::chrono::seconds(5), kRed}, {std::chrono::seconds(-5), kWhite}};
  for (const auto& c : cases) {
    fs::last_write_time(folder / "game.png", dds_time + c.png_after_dds);
    const auto result = RunQuibconv({"preview", (folder / "game.xml").string(), "--text", "A", "-o",
                                     (folder / "out.png").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Columns(test::ReadPngFile(folder / "out.png"), kMargin, c.drawn), Range(4, 7))
        << "picture changed " << c.png_after_dds.count() << " s after the texture";
  }
}

// A UTF-16 text of two lines, the second with a letter the font lacks: a box in its place, the
// letter on stderr, exit status 1, and the picture written all the same.
TEST(Preview, AMissingCharacterIsABoxListedAndThePictureIsWritten) {
  TempFolder folder;
  WriteFile(folder / "font.quib", test::BuildContainer(Font(U"A", kWhite)));
  WriteFile(folder / "cs.txt", std::string("\xFF\xFE"
                                           "A\0\n\0\x59\x01",
                                           8));
  const auto result =
      RunQuibconv({"preview", (folder / "font.quib").string(), "--text-file",
                   (folder / "cs.txt").string(), "-o", (folder / "cs.png").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("lacks 1 character of the text, drawn as boxes: U+0159 ř"),
            std::string::npos)
      << result.err;
  const RgbaPicture picture = test::ReadPngFile(folder / "cs.png");
  EXPECT_EQ(picture.height, kMargin + 2 * 4 + kMargin) << "two lines of 4";
  // The box stands at the start of the second line, as tall as the line.
  EXPECT_TRUE(Is(picture, kMargin, kMargin + 4, kMagenta) &&
              Is(picture, kMargin, kMargin + 7, kMagenta));
  EXPECT_EQ(Columns(picture, kMargin, kWhite), Range(4, 7));
}

// A failure writes nothing: an earlier picture stays as it was, and no file is left behind.
TEST(Preview, AFailureWritesNothingAndKeepsAnEarlierPicture) {
  TempFolder folder;
  WriteFile(folder / "font.quib", test::BuildContainer(Font(U"A", kWhite)));
  std::string damaged = test::BuildContainer(Font(U"A", kWhite));
  damaged.resize(damaged.size() - 20);
  WriteFile(folder / "damaged.quib", damaged);
  WriteFile(folder / "bad.txt", "A\xFF");
  WriteFile(folder / "old.png", "the earlier picture");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"damaged.quib", "--text", "A"}, "damaged.quib"},
      {{"font.quib", "--text-file", "bad.txt"},
       "bad.txt: Error - Invalid UTF-8 byte 0xFF at line 1"},
      {{"font.quib", "--text", "A", "--compare", "damaged.quib"}, "damaged.quib"},
      // 4 + 3000 * 6 pixels wide: larger than a picture may be.
      {{"font.quib", "--text", std::string(3000, 'A')}, "larger than 16384 a side"},
      // More lines than any picture has rows, refused before they are held.
      {{"font.quib", "--text", std::string(16384, '\n') + "A"},
       "--text: Error - The text is longer than a preview shows, more than 16384 lines"},
  };
  for (const auto& c : cases) {
    for (const char* target : {"old.png", "new.png"}) {
      std::vector<std::string> arguments{"preview", "-o", (folder / target).string()};
      for (const std::string& argument : c.arguments) {
        arguments.push_back(argument.ends_with(".quib") || argument.ends_with(".txt")
                                ? (folder / argument).string()
                                : argument);
      }
      const auto result = RunQuibconv(arguments);
      EXPECT_EQ(result.status, 1) << c.error;
      EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
      EXPECT_EQ(ReadFile(folder / "old.png"), "the earlier picture");
      EXPECT_EQ(folder.Listing(), "bad.txt damaged.quib font.quib old.png") << c.error;
    }
  }
}

// Each font is labelled with its file name, in its own glyphs or, when it lacks one of the
// name's letters, in the other font's.
TEST(Preview, CompareLabelsEachFontWithItsFileName) {
  TempFolder folder;
  std::u32string printable;
  for (char32_t c = 0x20; c < 0x7F; ++c) printable += c;
  WriteFile(folder / "red.quib", test::BuildContainer(Font(printable, kRed)));
  WriteFile(folder / "g.quib", test::BuildContainer(Font(U"X", kGreen)));
  const auto result =
      RunQuibconv({"preview", (folder / "red.quib").string(), "--compare",
                   (folder / "g.quib").string(), "--text", "X", "-o", (folder / "x.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  const RgbaPicture picture = test::ReadPngFile(folder / "x.png");
  // red.quib's label, its text, then g.quib's label and its text, a line of 4 each.
  const std::uint32_t red_label = kMargin, red_text = red_label + 4;
  const std::uint32_t green_label = red_text + 4 + kMargin, green_text = green_label + 4;
  EXPECT_EQ(picture.height, green_text + 4 + kMargin);
  // Eight letters, 6 apart, the last ending at 4 + 7 * 6 + 3; six for g.quib, all red.
  EXPECT_EQ(Columns(picture, red_label, kRed).back(), 4u + 7 * 6 + 3);
  EXPECT_EQ(Columns(picture, green_label, kRed).back(), 4u + 5 * 6 + 3);
  EXPECT_EQ(Columns(picture, red_text, kRed), Range(4, 7));
  EXPECT_EQ(Columns(picture, green_text, kGreen), Range(4, 7));
}

TEST(Preview, ScaleMakesEveryPixelAnExactSquare) {
  TempFolder folder;
  WriteFile(folder / "font.quib", test::BuildContainer(Font(U"AV", kWhite, 5, {{'A', 'V', -2}})));
  for (const char* scale : {"1", "3"}) {
    const auto result =
        RunQuibconv({"preview", (folder / "font.quib").string(), "--text", "AV\nVA", "--scale",
                     scale, "--background", "102030", "-o", (folder / scale).string() + ".png"});
    ASSERT_EQ(result.status, 0) << result.err;
  }
  const RgbaPicture small = test::ReadPngFile(folder / "1.png");
  const RgbaPicture large = test::ReadPngFile(folder / "3.png");
  ASSERT_EQ(large.width, small.width * 3);
  ASSERT_EQ(large.height, small.height * 3);
  for (std::uint32_t y = 0; y < large.height; ++y) {
    for (std::uint32_t x = 0; x < large.width; ++x) {
      const std::size_t from = (std::size_t{y / 3} * small.width + x / 3) * 4;
      const std::size_t to = (std::size_t{y} * large.width + x) * 4;
      ASSERT_TRUE(std::equal(&small.pixels[from], &small.pixels[from + 4], &large.pixels[to]))
          << x << ", " << y;
    }
  }
  EXPECT_TRUE(Is(small, 0, 0, {0x10, 0x20, 0x30})) << "the background given";
}

TEST(Preview, ACommandLineThatCannotRunIsAUsageError) {
  TempFolder folder;
  const std::string font = (folder / "game.xml").string();
  const std::string picture = (folder / "p.png").string();
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{font, "--text", "A"}, "-o PICTURE.png, which is missing"},
      {{font, "-o", picture}, "give one"},
      {{font, "--text", "A", "--text-file", "t.txt", "-o", picture}, "give one"},
      {{font, "--text", "A", "-o", picture, "--scale", "17"}, "--scale 17 is not"},
      {{font, "--text", "A", "-o", picture, "--background", "12345g"}, "--background 12345g"},
      {{font, "--text", "A", "-o", (folder / "game.png").string()},
       "is a texture of FONT that preview reads"},
      {{"unpack", font, "--boxes"}, "apply to preview only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (arguments.front() != "unpack") arguments.insert(arguments.begin(), "preview");
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  EXPECT_EQ(folder.Listing(), "");
}

}  // namespace
}  // namespace quib
