// The font as the commands that look at one read it, what is wrong in it, the characters texts
// need of it, and its text drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"
#include "game_font/characters_in_texts.h"
#include "game_font/font_faults.h"
#include "game_font/font_measures.h"
#include "game_font/preview_drawing.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::TestFont;

GlyphRecord Glyph(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t xoffset = 0, std::int32_t yoffset = 0,
                  std::int32_t xadvance = 0) {
  return {id, x, y, width, height, xoffset, yoffset, xadvance, 0, 0};
}

BitmapFont FontOf(std::vector<GlyphRecord> glyphs, std::vector<KerningRecord> kernings = {},
                  std::int32_t side = 64) {
  BitmapFont font;
  font.glyphs = std::move(glyphs);
  font.kernings = std::move(kernings);
  font.texture.scaleW = side;
  font.texture.scaleH = side;
  return font;
}

// A texture of side x side, transparent but for the given rectangles, which are opaque white.
RgbaPicture TextureWith(std::uint32_t side, const std::vector<GlyphRecord>& inked) {
  RgbaPicture texture{side, side, std::vector<unsigned char>(std::size_t{side} * side * 4)};
  for (const GlyphRecord& glyph : inked) {
    for (std::int32_t y = glyph.y; y < glyph.y + glyph.height; ++y) {
      for (std::int32_t x = glyph.x; x < glyph.x + glyph.width; ++x) {
        std::fill_n(&texture.pixels[(static_cast<std::size_t>(y) * side + x) * 4], 4, 0xFF);
      }
    }
  }
  return texture;
}

std::vector<std::string> FaultTexts(const BitmapFont& font, const RgbaPicture* texture) {
  std::vector<std::string> texts;
  for (const FontFault& fault : FindFontFaults(font, texture, "Error - Invalid DDS file")) {
    texts.push_back(std::string(FontFaultName(fault.kind)) + ": " + fault.text);
  }
  return texts;
}

TEST(BitmapFont, ADescriptorReadsAsTheContainerPackingWouldMake) {
  TempFolder folder;
  TestFont font = test::ExampleFontWithTexture();
  font.glyphs.push_back({0x159, 8, 0, 4, 4, 0, 1, 5, 0, 15});
  test::WriteFile(folder / "game.quib", test::BuildContainer(font));
  test::WriteFile(folder / "game.xml", test::BuildDescriptor(font));
  test::WriteFile(folder / "game.dds", test::BuildDdsTexture(font));
  const BitmapFont packed = ReadBitmapFont(folder / "game.quib");
  const BitmapFont unpacked = ReadBitmapFont(folder / "game.xml");
  ASSERT_EQ(packed.glyphs.size(), 2u);
  EXPECT_EQ(packed.glyphs[1].id, 0x159);
  EXPECT_EQ(packed.glyphs[1].chnl, 15);
  for (const BitmapFont* read : {&packed, &unpacked}) {
    EXPECT_EQ(read->glyphs.size(), packed.glyphs.size());
    EXPECT_EQ(read->kernings.size(), 1u);
    EXPECT_EQ(read->kernings[0].amount, font.kernings[0][2]);
    EXPECT_EQ(read->size.size, font.size);
    EXPECT_EQ(read->texture.scaleW, font.ddsScaleW);
  }
  EXPECT_EQ(unpacked.texture_source, BitmapFont::TextureSource::kDdsFile);
  // The same pixels from the container's payload and from the texture beside the descriptor.
  EXPECT_EQ(ReadBitmapFontTexture(packed).pixels, ReadBitmapFontTexture(unpacked).pixels);
}

TEST(BitmapFont, APictureEditedAfterTheTextureIsTheOneRead) {
  TempFolder folder;
  const TestFont font = test::ExampleFontWithTexture();
  test::WriteFile(folder / "game.xml", test::BuildDescriptor(font));
  test::WriteFile(folder / "game.dds", test::BuildDdsTexture(font));
  RgbaPicture edited{4, 4, std::vector<unsigned char>(64, 0x7F)};
  std::string png;
  WritePng(edited, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  test::WriteFile(folder / "game.png", png);
  const auto now = fs::last_write_time(folder / "game.dds");
  fs::last_write_time(folder / "game.png", now + std::chrono::seconds(5));
  EXPECT_EQ(ReadBitmapFontTexture(ReadBitmapFont(folder / "game.xml")).pixels, edited.pixels);
  fs::last_write_time(folder / "game.png", now - std::chrono::seconds(5));
  EXPECT_NE(ReadBitmapFontTexture(ReadBitmapFont(folder / "game.xml")).pixels, edited.pixels)
      << "the texture changed last: it is the one read";
  // A picture of another size than the descriptor's is refused, naming both.
  RgbaPicture other{8, 4, std::vector<unsigned char>(128, 0x7F)};
  png.clear();
  WritePng(other, [&](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  test::WriteFile(folder / "game.png", png);
  fs::last_write_time(folder / "game.png", now + std::chrono::seconds(5));
  EXPECT_EQ(
      test::FailureMessageOf([&] { ReadBitmapFontTexture(ReadBitmapFont(folder / "game.xml")); }),
      "Error - Picture size 8 x 4 differs from the descriptor's dds scaleW 4 and scaleH 4");
}

TEST(FontFaults, EachFaultWithItsCharactersAndNumbers) {
  const std::vector<GlyphRecord> glyphs{
      Glyph('A', 0, 0, 8, 8),   Glyph('B', 60, 0, 8, 8),  // past the right edge
      Glyph('C', 4, 4, 8, 8),                             // over A
      Glyph('D', 20, 0, 8, 8),  Glyph('E', 20, 0, 8, 8),  // one picture for two: no fault
      Glyph('A', 40, 40, 4, 4),                           // A again
      Glyph('F', 30, 30, 4, 4),                           // no ink
      Glyph(' ', 0, 0, 0, 0),   Glyph('G', 0, 20, -1, 4)};
  const BitmapFont font = FontOf(glyphs, {{'A', 'C', -1}, {'A', 0x159, -2}});
  const RgbaPicture texture = TextureWith(64, {glyphs[0], glyphs[2], glyphs[3], glyphs[5]});
  EXPECT_EQ(
      FaultTexts(font, &texture),
      (std::vector<std::string>{
          "outside-texture: U+0042 B: its rectangle 8 x 8 at 60, 0 reaches past the texture of "
          "64 x 64",
          "outside-texture: U+0047 G: its rectangle -1 x 4 at 0, 20 has a negative side",
          "overlap: U+0041 A (8 x 8 at 0, 0) and U+0043 C (8 x 8 at 4, 4) overlap",
          "character-twice: U+0041 A is listed again as glyph 6 of 9; the game takes glyph 1",
          "kerning-without-glyph: the kerning pair U+0041 A, U+0159 ř (amount -2) names U+0159 "
          "ř, which the font lacks",
          "invisible-glyph: U+0042 B: its rectangle 8 x 8 at 60, 0 holds no visible pixel",
          "invisible-glyph: U+0046 F: its rectangle 4 x 4 at 30, 30 holds no visible pixel"}));
  // Without its texture, the pixels are not judged, and that is said.
  EXPECT_EQ(FaultTexts(font, nullptr).back(),
            "unreadable-texture: the texture cannot be read, so no glyph's pixels were looked "
            "at: Error - Invalid DDS file");
}

TEST(FontFaults, OverlapsAreListedUpToABound) {
  // Glyphs stacked one pixel apart all overlap one another: a pair for every two.
  std::vector<GlyphRecord> glyphs;
  for (std::int32_t i = 0; i < 200; ++i) glyphs.push_back(Glyph(1000 + i, 0, i, 64, 64));
  const BitmapFont font = FontOf(glyphs, {}, 512);
  const RgbaPicture texture = TextureWith(512, glyphs);
  const std::vector<FontFault> faults = FindFontFaults(font, &texture);
  ASSERT_EQ(faults.size(), kMostOverlapsListed + 1);
  EXPECT_EQ(faults.back().text, "more glyphs overlap; only the first 1000 overlaps are listed");
}

TEST(FontMeasures, FromTheGlyphsInkNotTheirRectangles) {
  // Rectangles 12 tall with room above and below the ink, as fonts pad their glyphs.
  const std::vector<GlyphRecord> glyphs{
      Glyph('H', 0, 0, 4, 12, 0, 3, 5), Glyph('x', 8, 0, 4, 12, 0, 3, 5),
      Glyph('E', 16, 0, 4, 12, 0, 4, 5), Glyph('g', 24, 0, 4, 12, 0, 3, 5)};
  RgbaPicture texture = TextureWith(32, {Glyph('H', 0, 2, 4, 8), Glyph('x', 8, 6, 4, 4),
                                         Glyph('E', 16, 2, 4, 8), Glyph('g', 24, 6, 4, 6)});
  // Gold glyphs with a few white pixels.
  for (std::size_t i = 0; i < texture.pixels.size(); i += 4) {
    if (texture.pixels[i + 3] == 0xFF && i % 64 != 0) {
      texture.pixels[i + 1] = 0xC0;
      texture.pixels[i + 2] = 0x40;
    }
  }
  const FontMeasures measures = MeasureFont(FontOf(glyphs, {}, 32), texture);
  EXPECT_EQ(measures.baseline, 13) << "H and x end at 13, E at 14: the middle value";
  EXPECT_EQ(measures.cap_height, 8);
  EXPECT_EQ(measures.x_height, 4);
  EXPECT_EQ(measures.colour, (std::array<unsigned char, 3>{0xFF, 0xC0, 0x40}));
  // Rectangles stated past the texture's edges, as far as a record can, measure by the pixels
  // the texture holds, and take no step for a row it does not.
  std::vector<GlyphRecord> tall = glyphs;
  for (GlyphRecord& glyph : tall) {
    glyph.y -= 1000;
    glyph.yoffset -= 1000;
    glyph.height = std::numeric_limits<std::int32_t>::max();
  }
  const FontMeasures past_edges = MeasureFont(FontOf(tall, {}, 32), texture);
  EXPECT_EQ(past_edges.baseline, measures.baseline);
  EXPECT_EQ(past_edges.cap_height, measures.cap_height);
  EXPECT_EQ(past_edges.x_height, measures.x_height);
  EXPECT_EQ(past_edges.colour, measures.colour);
  // A font without those letters measures nothing.
  const FontMeasures none = MeasureFont(FontOf({glyphs[3]}, {}, 32), texture);
  EXPECT_FALSE(none.baseline || none.cap_height || none.x_height);
}

std::u32string Characters(const std::vector<MissingCharacter>& missing) {
  std::u32string characters;
  for (const MissingCharacter& m : missing) characters += m.character;
  return characters;
}

TEST(CharactersInTexts, MissingCharactersWithHowOftenAndWhereFirst) {
  TempFolder folder;
  test::WriteFile(folder / "menu.txt", "Start\nNová hra\n");
  test::WriteFile(
      folder / "cs.po",
      "msgid \"Quit\"\nmsgstr \"Ukončit\"\n\nmsgid \"New game\"\nmsgstr \"Nová hra\"\n");
  MissingCharacterTally tally(
      {U' ', U'N', U'S', U'U', U'a', U'h', U'i', U'k', U'n', U'o', U'r', U't', U'v'});
  const std::vector<fs::path> texts{folder / "menu.txt", folder / "cs.po"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    tally.StartText(i);
    ReadTextCharacters(texts[i], tally);
  }
  const std::vector<MissingCharacter> missing = tally.Missing();
  // Q of the msgid "Quit" is not the translation's: it is not missing.
  EXPECT_EQ(Characters(missing), U"áč");
  EXPECT_EQ(missing[0].occurrences, 2u);
  EXPECT_EQ(missing[0].text, 0u);
  EXPECT_EQ(missing[0].first.line, 2u);
  EXPECT_EQ(missing[0].first.column, 4u);
  EXPECT_EQ(missing[1].text, 1u);
  EXPECT_EQ(missing[1].first.line, 2u);
  EXPECT_EQ(missing[1].first.column, 13u);

  CharactersUsed used;
  ReadTextCharacters(texts[1], used);
  EXPECT_EQ(used.Sorted(), (std::vector<char32_t>{U' ', U'N', U'U', U'a', U'h', U'i', U'k', U'n',
                                                  U'o', U'r', U't', U'v', U'á', U'č'}));
}

TEST(CharactersInTexts, AJavaPropertiesFileIsUtf8OnlyWhenAllOfItIs) {
  // Texts are read a MiB at a time: the one byte that is not UTF-8 may come after the first
  // block, and still the whole file is ISO-8859-1, as Java reads it: C3 A9 is then "Ã©", not é.
  TempFolder folder;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (const std::size_t filler : {std::size_t{0}, kBlock - 7, kBlock, 3 * kBlock}) {
    const std::string utf8_then_latin1 =
        "a=caf\xC3\xA9\n#" + std::string(filler, 'x') + "\nb=\xE0 \\u0161\n";
    test::WriteFile(folder / "cs.properties", utf8_then_latin1);
    CharactersUsed used;
    ReadTextCharacters(folder / "cs.properties", used);
    EXPECT_EQ(used.Sorted(),
              (std::vector<char32_t>{U' ', U'a', U'c', U'f', U'©', U'Ã', U'à', U'š'}))
        << filler;
    // All of it UTF-8: é.
    test::WriteFile(folder / "cs.properties", "a=caf\xC3\xA9\n#" + std::string(filler, 'x'));
    CharactersUsed utf8;
    ReadTextCharacters(folder / "cs.properties", utf8);
    EXPECT_EQ(utf8.Sorted(), (std::vector<char32_t>{U'a', U'c', U'f', U'é'})) << filler;
  }
}

TEST(CharactersInTexts, ATextFaultNamesItsFileAndPlace) {
  TempFolder folder;
  test::WriteFile(folder / "cs.txt", "ok\nbad \xC3\x28");
  MissingCharacterTally tally({});
  try {
    ReadTextCharacters(folder / "cs.txt", tally);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Error - Invalid UTF-8 byte 0x28 at line 2, column 5");
    ASSERT_TRUE(error.Location());
    EXPECT_EQ(error.Location()->file, folder / "cs.txt");
  }
}

// The columns of the preview's first row of text that hold ink: pixels unlike the background.
std::vector<std::int64_t> InkColumns(const RgbaPicture& picture, std::uint32_t row) {
  std::vector<std::int64_t> columns;
  for (std::uint32_t x = 0; x < picture.width; ++x) {
    const unsigned char* pixel = &picture.pixels[(std::size_t{row} * picture.width + x) * 4];
    if (pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF) columns.push_back(x);
  }
  return columns;
}

TEST(TextPreview, GlyphsAtThePenKernedAndMissingOnesBoxed) {
  const std::vector<GlyphRecord> glyphs{Glyph('A', 0, 0, 3, 5, 0, 1, 4),
                                        Glyph('V', 8, 0, 3, 5, 1, 1, 5)};
  const RgbaPicture texture = TextureWith(16, glyphs);
  const BitmapFont plain = FontOf(glyphs, {}, 16);
  const BitmapFont kerned = FontOf(glyphs, {{'A', 'V', -2}}, 16);
  EXPECT_EQ(PreviewLineHeight(plain), 6);

  const Preview unkerned = DrawPreview({U"AV"}, {{&plain, &texture, {}}}, {});
  // Margin 4: A at 4..6, V at the pen 4 + 4 plus its xoffset 1: 9..11; rows 5..9.
  EXPECT_EQ(InkColumns(unkerned.picture, 5), (std::vector<std::int64_t>{4, 5, 6, 9, 10, 11}));
  const Preview closer = DrawPreview({U"AV"}, {{&kerned, &texture, {}}}, {});
  EXPECT_EQ(InkColumns(closer.picture, 5), (std::vector<std::int64_t>{4, 5, 6, 7, 8, 9}))
      << "the pair's amount of -2 draws V two pixels closer";

  const Preview missing = DrawPreview({U"AřA", U"V"}, {{&plain, &texture, {}}}, {});
  EXPECT_EQ(missing.missing, (std::vector<std::vector<char32_t>>{{U'ř'}}));
  const auto magenta = [&](std::uint32_t x, std::uint32_t y) {
    const unsigned char* p =
        &missing.picture.pixels[(std::size_t{y} * missing.picture.width + x) * 4];
    return p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF;
  };
  // The box, 3 wide and one line tall, stands at the pen after A.
  EXPECT_TRUE(magenta(8, 4) && magenta(10, 9) && magenta(8, 9));
  EXPECT_EQ(missing.picture.height, 4u + 2 * 6 + 4) << "two lines of 6";

  PreviewOptions large;
  large.scale = 3;
  const Preview scaled = DrawPreview({U"AV"}, {{&plain, &texture, {}}}, large);
  EXPECT_EQ(scaled.picture.width, unkerned.picture.width * 3);
  EXPECT_EQ(InkColumns(scaled.picture, 15).front(), 12);
}

TEST(TextPreview, APictureTooLargeIsRefusedBeforeItIsMade) {
  const std::vector<GlyphRecord> glyphs{Glyph('A', 0, 0, 3, 5, 0, 1, 4000)};
  const RgbaPicture texture = TextureWith(16, glyphs);
  const BitmapFont font = FontOf(glyphs, {}, 16);
  EXPECT_EQ(test::FailureMessageOf([&] {
              DrawPreview({U"AAAAA"}, {{&font, &texture, {}}}, {});
            }),
            "Error - The preview would be 20008 x 14 pixels, larger than 16384 a side; shorten "
            "the text or lower --scale");
}

// A texture of side x side whose pixels take 16 colours and alphas, transparent to opaque, in
// diagonal stripes.
RgbaPicture StripedTexture(std::uint32_t side) {
  RgbaPicture texture{side, side, std::vector<unsigned char>(std::size_t{side} * side * 4)};
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const auto stripe = static_cast<unsigned char>((x + 3 * y) % 16);
      unsigned char* pixel = &texture.pixels[(std::size_t{y} * side + x) * 4];
      pixel[0] = static_cast<unsigned char>(stripe * 16);
      pixel[1] = static_cast<unsigned char>(255 - stripe * 16);
      pixel[2] = 0x80;
      pixel[3] = static_cast<unsigned char>(stripe * 17);
    }
  }
  return texture;
}

TEST(TextPreview, AGlyphRepeatedWhereItStandsIsBlendedAsOftenAsItIsTyped) {
  struct Case {
    std::uint32_t side;
    std::size_t times;
  };
  // A million is the longest text a preview reads; blended a pixel at a time, the 512 x 512
  // glyph's would take 262,144,000,000 blends.
  for (const Case& c : std::vector<Case>{
           {4, 1}, {4, 1'000'000}, {256, 2}, {256, 40}, {512, 1'000'000}, {4096, 3}}) {
    SCOPED_TRACE(std::to_string(c.side) + " x " + std::to_string(c.side) + ", " +
                 std::to_string(c.times) + " times");
    const auto side = static_cast<std::int32_t>(c.side);
    const BitmapFont font = FontOf({Glyph('M', 0, 0, side, side, 0, 0, 0)}, {}, side);
    const RgbaPicture texture = StripedTexture(c.side);
    const Preview preview =
        DrawPreview({std::u32string(c.times, U'M')}, {{&font, &texture, {}}}, {});
    ASSERT_EQ(preview.picture.width, c.side + 8);
    ASSERT_EQ(preview.picture.height, c.side + 8);

    // Each stripe's colour laid over the background as often as the glyph is typed, by the
    // rounding of one blend: (source x alpha + below x (255 - alpha) + 127) / 255.
    const std::array<unsigned, 3> background{0x60, 0x60, 0x70};
    std::vector<std::array<unsigned, 3>> expected;
    for (unsigned stripe = 0; stripe < 16; ++stripe) {
      const std::array<unsigned, 3> source{stripe * 16, 255 - stripe * 16, 0x80};
      const unsigned alpha = stripe * 17;
      std::array<unsigned, 3> below = background;
      for (std::size_t time = 0; time < c.times; ++time) {
        for (int i = 0; i < 3; ++i) {
          below[i] = (source[i] * alpha + below[i] * (255 - alpha) + 127) / 255;
        }
      }
      expected.push_back(below);
    }
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < c.side; ++y) {
      for (std::uint32_t x = 0; x < c.side; ++x) {
        const unsigned char* pixel =
            &preview.picture.pixels[(std::size_t{y + 4} * preview.picture.width + x + 4) * 4];
        const std::array<unsigned, 3>& want = expected[(x + 3 * y) % 16];
        if (pixel[0] != want[0] || pixel[1] != want[1] || pixel[2] != want[2] || pixel[3] != 255) {
          if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << ", " << y << " of the glyph";
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(TextPreview, GlyphsPiledOnOneAnotherPastTheBoundAreRefusedBeforeTheyAreDrawn) {
  // Two 512 x 512 glyphs that do not move the pen, in turn: no run of one glyph to settle, so
  // each is blended whole. 2048 of each are as many blends as the bound; one glyph more passes it.
  const BitmapFont font =
      FontOf({Glyph('A', 0, 0, 512, 512, 0, 0, 0), Glyph('B', 0, 0, 512, 512, 0, 0, 0)}, {}, 512);
  const RgbaPicture texture = StripedTexture(512);
  std::u32string over_the_bound;
  for (int i = 0; i < 2048; ++i) over_the_bound += U"AB";
  over_the_bound += U"A";
  EXPECT_EQ(test::FailureMessageOf([&] {
              DrawPreview({over_the_bound}, {{&font, &texture, {}}}, {});
            }),
            "Error - The text's glyphs lie over one another too often: drawing them would take "
            "1074003968 pixel blends, more than a preview's 1073741824; shorten the text");

  // The longest text, which blended glyph by glyph would take 26 minutes, and its boxes too.
  std::u32string longest;
  for (int i = 0; i < 500'000; ++i) longest += U"AB";
  PreviewOptions boxes;
  boxes.boxes = true;
  EXPECT_EQ(test::FailureMessageOf([&] {
              DrawPreview({longest}, {{&font, &texture, {}}}, boxes);
            }),
            "Error - The text's glyphs lie over one another too often: drawing them would take "
            "264192000512 pixel blends, more than a preview's 1073741824; shorten the text");
}

}  // namespace
}  // namespace quib
