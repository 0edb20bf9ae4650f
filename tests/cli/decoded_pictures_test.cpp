// Every way a game's texture is read, held against a decoder we did not write: ImageMagick's.
// Random-ish pictures with real alpha, of sides from 4 to 2048, sit after glyph tables of 0 to
// 2,000 records, so that the payload starts and ends before, at and after the edges of the
// 64 KiB reads. unpack --png and texture must write ImageMagick's pixels; check must find exactly
// the glyphs whose pixels ImageMagick decodes as transparent; preview must lay ImageMagick's
// pixels over its background; add-glyphs must read the very pixels and blocks, and place letters
// as it does beside the game's picture decoded by ImageMagick.
//
// Linux only, as ImageMagick is a Linux program here: the Windows build's quibconv.exe is run
// under Wine in place of this build's when QUIB_WINDOWS_QUIBCONV names it (scripts/lib.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "glyphs/add_glyphs.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/debian_fonts.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The texture's size and what comes before its payload in the container: the payload starts
// after 88 bytes of records, 40 a glyph and 12 a kerning pair.
struct Case {
  std::uint32_t width, height;
  int glyphs, kernings;
  const char* crossing;  // where the payload lies against the 64 KiB reads
};

const Case kCases[] = {
    {4, 4, 0, 0, "no glyph; the payload wholly in the first read"},
    {6, 10, 1, 0, "sides not of whole blocks, in the first read"},
    {250, 100, 10, 3, "sides not of whole blocks, well inside the first read"},
    {8, 8, 1634, 7, "starts 4 bytes before the first read's end, ends after it"},
    {256, 256, 1635, 4, "64 KiB that start exactly at the first read's end"},
    {256, 128, 1636, 1, "starts 4 bytes after the first read's end"},
    {128, 128, 1226, 2, "ends exactly at the first read's end"},
    {256, 256, 1, 0, "starts early and ends just past the first read"},
    {512, 512, 2000, 0, "starts in the second read, ends in the sixth"},
    {1024, 512, 100, 0, "starts early, ends far past the first read"},
    {2048, 512, 700, 0, "a megabyte of payload after a middling table"},
};

std::uint32_t WholeBlocks(std::uint32_t side) { return (side + 3) / 4 * 4; }

// The glyphs tile the texture in a grid of cells, row by row; more glyphs than cells share them,
// as one picture may serve several characters.
struct Grid {
  std::uint32_t columns = 0, rows = 0, cell_width = 0, cell_height = 0, cells = 0;

  explicit Grid(const Case& c) {
    if (c.glyphs == 0) return;
    const auto wanted = static_cast<std::uint32_t>(c.glyphs);
    columns = std::min(c.width, static_cast<std::uint32_t>(std::ceil(std::sqrt(double(wanted)))));
    rows = std::min(c.height, (wanted + columns - 1) / columns);
    cell_width = c.width / columns;
    cell_height = c.height / rows;
    cells = std::min(wanted, columns * rows);
  }
  std::uint32_t Left(std::uint32_t cell) const { return cell % columns * cell_width; }
  std::uint32_t Top(std::uint32_t cell) const { return cell / columns * cell_height; }
  // The cell a pixel lies in, if any.
  std::optional<std::uint32_t> CellAt(std::uint32_t x, std::uint32_t y) const {
    if (cells == 0 || x >= columns * cell_width || y >= rows * cell_height) return std::nullopt;
    const std::uint32_t cell = y / cell_height * columns + x / cell_width;
    return cell < cells ? std::optional(cell) : std::nullopt;
  }
};

void AppendUtf8(std::string& text, std::int32_t code) {
  const auto byte = [&](std::int32_t value) { text += static_cast<char>(value); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// The glyphs' characters: the letters a font's measures come from first, then CJK ideographs.
std::int32_t CharacterOf(int glyph) {
  static const std::string kMeasured = "HEIZTXNMxzvwunmr";
  if (glyph < static_cast<int>(kMeasured.size())) return kMeasured[glyph];
  return 0x4E00 + glyph;
}

// Smooth colour and alpha with a little noise in every pixel, so that no block is flat; alpha is
// never below 24 in the cells, but for the holes: the cells whose number ends in 3 or 8, and what
// lies outside every cell, are transparent.
RgbaPicture RandomishPicture(const Case& c, const Grid& grid, std::uint32_t seed) {
  const std::uint32_t width = WholeBlocks(c.width), height = WholeBlocks(c.height);
  std::mt19937 random(seed);
  constexpr std::uint32_t kStep = 16;
  const std::uint32_t lattice_width = width / kStep + 2, lattice_height = height / kStep + 2;
  std::vector<std::array<int, 4>> lattice(std::size_t{lattice_width} * lattice_height);
  for (auto& point : lattice) {
    for (int& value : point) value = static_cast<int>(random() % 256);
  }
  RgbaPicture picture{width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t lx = x / kStep, ly = y / kStep;
      const double fx = double(x % kStep) / kStep, fy = double(y % kStep) / kStep;
      const auto at = [&](std::uint32_t px, std::uint32_t py) {
        return lattice[std::size_t{py} * lattice_width + px];
      };
      unsigned char* pixel = &picture.pixels[(std::size_t{y} * width + x) * 4];
      for (int channel = 0; channel < 4; ++channel) {
        const double top = at(lx, ly)[channel] * (1 - fx) + at(lx + 1, ly)[channel] * fx;
        const double bottom = at(lx, ly + 1)[channel] * (1 - fx) + at(lx + 1, ly + 1)[channel] * fx;
        const int noise = static_cast<int>(random() % 25) - 12;
        int value = std::clamp(static_cast<int>(top * (1 - fy) + bottom * fy) + noise, 0, 255);
        if (channel == 3) value = 24 + value * 231 / 255;
        pixel[channel] = static_cast<unsigned char>(value);
      }
    }
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::optional<std::uint32_t> cell = grid.CellAt(x, y);
      if (!cell || *cell % 5 == 3)
        std::fill_n(&picture.pixels[(std::size_t{y} * width + x) * 4], 4, 0);
    }
  }
  return picture;
}

void Put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The DDS header ImageMagick reads (the one unpacking writes lacks the flags it wants): the
// caps, height, width, pixel format and linear size flags, the payload's length, a DXT5 four-CC
// and DDSCAPS_TEXTURE.
std::string ReadableDdsHeader(std::uint32_t width, std::uint32_t height, std::size_t payload) {
  std::string header(128, '\0');
  header.replace(0, 4, "DDS ");
  Put32(header, 4, 124);
  Put32(header, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);
  Put32(header, 12, height);
  Put32(header, 16, width);
  Put32(header, 20, static_cast<std::uint32_t>(payload));
  Put32(header, 76, 32);
  Put32(header, 80, 0x4);
  header.replace(84, 4, "DXT5");
  Put32(header, 108, 0x1000);
  return header;
}

// ImageMagick's pixels of a picture or texture file, as 8-bit RGBA rows.
std::string ImageMagickPixels(const fs::path& file) {
  const std::vector<unsigned char> pixels = test::ImageMagickPixels(file);
  return {pixels.begin(), pixels.end()};
}

// The game's font and its texture, written into a folder of its own: the container, the texture
// ImageMagick reads, and what ImageMagick decodes of it.
struct Game {
  const Case& c;
  Grid grid;
  test::TestFont font;
  std::string payload;
  std::string decoded;  // ImageMagick's RGBA of the texture

  Game(const Case& the_case, const TempFolder& folder, std::uint32_t seed)
      : c(the_case), grid(the_case) {
    const std::vector<unsigned char> blocks = EncodeDxt5Payload(RandomishPicture(c, grid, seed));
    payload.assign(blocks.begin(), blocks.end());
    font.scaleW = font.ddsScaleW = static_cast<std::int32_t>(c.width);
    font.scaleH = font.ddsScaleH = static_cast<std::int32_t>(c.height);
    font.size = static_cast<std::int32_t>(std::max<std::uint32_t>(grid.cell_height, 1));
    font.payload = payload;
    for (int glyph = 0; glyph < c.glyphs; ++glyph) {
      const auto cell = static_cast<std::uint32_t>(glyph) % std::max<std::uint32_t>(grid.cells, 1);
      font.glyphs.push_back({CharacterOf(glyph), static_cast<std::int32_t>(grid.Left(cell)),
                             static_cast<std::int32_t>(grid.Top(cell)),
                             static_cast<std::int32_t>(grid.cell_width),
                             static_cast<std::int32_t>(grid.cell_height), 0, 0,
                             static_cast<std::int32_t>(grid.cell_width), 0, 15});
    }
    // Pairs of the font's own characters (a table with pairs has glyphs) that move nothing.
    for (int pair = 0; pair < c.kernings; ++pair) {
      font.kernings.push_back(
          {CharacterOf(pair % c.glyphs), CharacterOf((pair + 1) % c.glyphs), 0});
    }
    WriteFile(folder / "game.quib", test::BuildContainer(font));
    WriteFile(folder / "decodable.dds",
              ReadableDdsHeader(c.width, c.height, payload.size()) + payload);
    decoded = ImageMagickPixels(folder / "decodable.dds");
  }

  std::string Name() const {
    return std::to_string(c.width) + " x " + std::to_string(c.height) + " after " +
           std::to_string(c.glyphs) + " glyphs and " + std::to_string(c.kernings) + " pairs (" +
           c.crossing + ")";
  }
  std::uint64_t PayloadOffset() const {
    return 88 + 40 * font.glyphs.size() + 12 * font.kernings.size();
  }

  // A line for each row of the grid, its cells' characters in turn, as UTF-8.
  std::string GridText() const {
    std::string text;
    for (std::uint32_t cell = 0; cell < grid.cells; ++cell) {
      if (cell > 0 && cell % grid.columns == 0) text += '\n';
      AppendUtf8(text, CharacterOf(static_cast<int>(cell)));
    }
    return text + '\n';
  }

  // The grid text drawn: each glyph's pixels as ImageMagick decodes them, laid by their alpha
  // over preview's opaque background (606070 unless told) and rounded, inside a margin of 4
  // pixels.
  std::uint32_t PreviewWidth() const { return grid.columns * grid.cell_width + 8; }
  std::string Preview() const {
    const std::uint32_t lines = (grid.cells + grid.columns - 1) / grid.columns;
    const std::uint32_t width = PreviewWidth(), height = lines * grid.cell_height + 8;
    const unsigned char background[4] = {0x60, 0x60, 0x70, 0xFF};
    std::string picture(std::size_t{width} * height * 4, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i)
      picture[i] = static_cast<char>(background[i % 4]);
    for (std::uint32_t cell = 0; cell < grid.cells; ++cell) {
      for (std::uint32_t y = 0; y < grid.cell_height; ++y) {
        for (std::uint32_t x = 0; x < grid.cell_width; ++x) {
          const std::size_t from =
              ((std::size_t{grid.Top(cell)} + y) * c.width + grid.Left(cell) + x) * 4;
          const std::size_t to =
              ((std::size_t{grid.Top(cell)} + y + 4) * width + grid.Left(cell) + x + 4) * 4;
          const unsigned alpha = static_cast<unsigned char>(decoded[from + 3]);
          for (int i = 0; i < 3; ++i) {
            const unsigned colour = static_cast<unsigned char>(decoded[from + i]);
            picture[to + i] =
                static_cast<char>((colour * alpha + background[i] * (255 - alpha) + 127) / 255);
          }
        }
      }
    }
    return picture;
  }

  // The characters of the glyphs whose every pixel ImageMagick decodes with alpha 0.
  std::set<std::int32_t> Invisible() const {
    std::set<std::int32_t> invisible;
    for (const test::Glyph& glyph : font.glyphs) {
      bool visible = false;
      for (std::int32_t y = glyph[2]; y < glyph[2] + glyph[4]; ++y) {
        for (std::int32_t x = glyph[1]; x < glyph[1] + glyph[3]; ++x) {
          visible = visible || decoded[(std::size_t(y) * c.width + std::size_t(x)) * 4 + 3] != 0;
        }
      }
      if (!visible) invisible.insert(glyph[0]);
    }
    return invisible;
  }
};

// ImageMagick's picture of a texture, as a PNG file of 8-bit RGBA.
void ImageMagickPng(const fs::path& texture, const fs::path& picture) {
  test::RunImageMagick({platform::PathText(texture), "png32:" + platform::PathText(picture)});
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second,
                                const std::vector<std::string>& third) {
  first.insert(first.end(), second.begin(), second.end());
  first.insert(first.end(), third.begin(), third.end());
  return first;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The quibconv under test, run in folder: this build's, or the Windows build's under Wine.
test::ProgramResult Quibconv(const TempFolder& folder, std::vector<std::string> arguments) {
  if (const char* windows = std::getenv("QUIB_WINDOWS_QUIBCONV")) {
    arguments.insert(arguments.begin(), {"/usr/bin/env", "wine", windows});
  } else {
    arguments.insert(arguments.begin(), QUIBCONV_PATH);
  }
  test::ProgramOptions options;
  options.working_directory = folder.Path().string();
  return test::RunProgram(arguments, options);
}

// Where two RGBA pictures of one width differ first, and in how many pixels; "" when they do not.
std::string Difference(const std::string& got, const std::string& decoded, std::uint32_t width) {
  if (got.size() != decoded.size()) {
    return std::to_string(got.size()) + " bytes of pixels, not ImageMagick's " +
           std::to_string(decoded.size());
  }
  std::size_t first = got.size(), count = 0;
  for (std::size_t i = 0; i < got.size(); i += 4) {
    if (got.compare(i, 4, decoded, i, 4) == 0) continue;
    first = std::min(first, i);
    ++count;
  }
  if (count == 0) return {};
  const auto rgba = [](const std::string& pixels, std::size_t at) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
      text += (i ? " " : "") + std::to_string(static_cast<unsigned char>(pixels[at + i]));
    }
    return text;
  };
  const std::size_t pixel = first / 4;
  return std::to_string(count) + " pixels differ, the first at " + std::to_string(pixel % width) +
         ", " + std::to_string(pixel / width) + ": " + rgba(got, first) +
         " against ImageMagick's " + rgba(decoded, first);
}

TEST(DecodedPictures, CommandsWriteAndShowTheDecodersPixels) {
  std::uint32_t seed = 1;
  for (const Case& c : kCases) {
    TempFolder folder;
    const Game game(c, folder, seed++);
    SCOPED_TRACE(game.Name());
    ASSERT_EQ(game.decoded.size(), std::size_t{c.width} * c.height * 4);
    ASSERT_EQ(ReadFile(folder / "game.quib")
                  .compare(game.PayloadOffset(), game.payload.size(), game.payload),
              0)
        << "the payload lies where the case says";

    auto result = Quibconv(folder, {"unpack", "--png", "game.quib"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadFile(folder / "game.dds").substr(128) == game.payload);
    EXPECT_EQ(Difference(ImageMagickPixels(folder / "game.png"), game.decoded, c.width), "");

    fs::create_directory(folder / "out");
    result = Quibconv(folder, {"texture", "-o", "out", "game.dds"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Difference(ImageMagickPixels(folder / "out" / "game.png"), game.decoded, c.width),
              "");

    // The grid's glyphs raise no fault but the ones ImageMagick sees no pixel of.
    result = Quibconv(folder, {"check", "--json", "game.quib"});
    const std::set<std::int32_t> invisible = game.Invisible();
    EXPECT_EQ(result.status, invisible.empty() ? 0 : 1) << result.out << result.err;
    std::set<std::int32_t> reported;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    for (const auto& fault : report["fonts"][0]["faults"]) {
      EXPECT_EQ(fault["kind"], "invisible-glyph") << fault["message"];
      for (const auto& character : fault["characters"]) reported.insert(character.get<int>());
    }
    EXPECT_EQ(reported, invisible);
    if (c.glyphs == 0) continue;

    // Each cell once, in the grid's rows: the texture itself over preview's background.
    WriteFile(folder / "grid.txt", game.GridText());
    result =
        Quibconv(folder, {"preview", "game.quib", "--text-file", "grid.txt", "-o", "preview.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        Difference(ImageMagickPixels(folder / "preview.png"), game.Preview(), game.PreviewWidth()),
        "");

    // Letters added to the container go where they go beside ImageMagick's picture of it (a
    // descriptor with that picture as its texture): the same free blocks, measures and style.
    fs::copy_file(test::kDejaVuSansPath, folder / "DejaVuSans.ttf");
    const std::vector<std::string> adding = {"--font", "DejaVuSans.ttf", "--chars", "U+0410-U+0415",
                                             "--match-style"};
    result = Quibconv(folder, Joined({"add-glyphs", "game.quib"}, adding, {"-o", "added.quib"}));
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(Quibconv(folder, {"unpack", "added.quib"}).status, 0);
    const TempFolder beside;
    WriteFile(beside / "game.xml", test::BuildDescriptor(game.font));
    ImageMagickPng(folder / "decodable.dds", beside / "game.png");
    fs::copy_file(test::kDejaVuSansPath, beside / "DejaVuSans.ttf");
    auto expected =
        Quibconv(beside, Joined({"add-glyphs", "game.xml"}, adding, {"-o", "added.xml"}));
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(ReplacedAll(result.out, "game.quib: ", "game.xml: "), expected.out);
    EXPECT_TRUE(ReadFile(folder / "added.xml") == ReadFile(beside / "added.xml"));
  }
}

// What add-glyphs reads of a game, from a container and from a descriptor with its texture: the
// pixels ImageMagick decodes, and the blocks as stored.
TEST(DecodedPictures, AddGlyphsReadsTheDecodersPixelsAndTheStoredBlocks) {
  std::uint32_t seed = 1;
  for (const Case& c : kCases) {
    TempFolder folder;
    const Game game(c, folder, seed++);
    SCOPED_TRACE(game.Name());
    WriteFile(folder / "game.xml", test::BuildDescriptor(game.font));
    fs::copy_file(folder / "decodable.dds", folder / "game.dds");
    for (const char* name : {"game.quib", "game.xml"}) {
      SCOPED_TRACE(name);
      const GameFont read = ReadGameFont(folder / name);
      ASSERT_EQ(read.texture.width, c.width);
      ASSERT_EQ(read.texture.height, c.height);
      EXPECT_EQ(Difference(std::string(read.texture.pixels.begin(), read.texture.pixels.end()),
                           game.decoded, c.width),
                "");
      EXPECT_TRUE(std::string(read.blocks.begin(), read.blocks.end()) == game.payload);
    }
  }
}

}  // namespace
}  // namespace quib
