// Draws a short text with arbitrary font bytes as quibconv preview does: a container, or a
// descriptor with its texture beside it (a DDS, or the picture NAME.png when the bytes are one),
// read as the command reads them (ReadBitmapFont, ReadBitmapFontTexture), laid out and drawn
// (DrawPreview), and a small picture encoded as PNG. Every outcome but a quib::Exception or a
// picture within the limits is a finding; fuzz/run gives the harness a time and memory limit that
// work without bound would break.
//
// The input: one byte of options (bit 0 a descriptor, bit 1 --boxes, bit 2 --scale 2, bit 3
// --compare with the same font), one of the text's length (at most 64 bytes), the text (UTF-8, at
// most 3 lines); for a descriptor the texture's length in 4 bytes (little-endian) and the
// texture; then the font's bytes.
//
// The command itself may take 1 GiB for the largest picture a font's values can ask for, and
// seconds for the most work a preview may do; here a font is passed over, before it is drawn,
// when its texture claims more than 512 x 512 or its lines are too tall for a picture of 2048
// rows (128 MiB at the widest, 16384 pixels), and the short text keeps the work to some 2^25
// blends: 64 glyphs of 512 x 512 piled on one another, twice when compared.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"
#include "game_font/preview_drawing.h"
#include "game_font/preview_text.h"
#include "scratch_files.h"

namespace {

constexpr std::size_t kLongestText = 64;
constexpr std::size_t kMostLines = 3;
constexpr std::int32_t kLargestTextureSide = 512;
constexpr std::int64_t kMostPictureRows = 2048;
constexpr std::size_t kLargestPictureEncoded = 1024 * 1024;

enum Options : std::uint8_t { kDescriptor = 1, kBoxes = 2, kScale = 4, kCompare = 8 };

// Takes count bytes from the front of input; none when it is shorter.
std::string_view Take(std::span<const std::uint8_t>& input, std::size_t count) {
  count = std::min(count, input.size());
  const std::string_view taken = AsText(input.data(), count);
  input = input.subspan(count);
  return taken;
}

std::uint32_t TakeNumber(std::span<const std::uint8_t>& input, std::size_t bytes) {
  std::uint32_t number = 0;
  const std::string_view taken = Take(input, bytes);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    number |= std::uint32_t{static_cast<unsigned char>(taken[i])} << (8 * i);
  }
  return number;
}

// The font's files in the scratch folder, and nothing of an earlier input's.
std::filesystem::path WriteFont(bool descriptor, std::string_view texture, std::string_view font) {
  const std::filesystem::path folder = ScratchFolder();
  for (const char* name : {"font.quib", "font.xml", "font.dds", "font.png"}) {
    std::error_code ignored;
    std::filesystem::remove(folder / name, ignored);
  }
  if (!descriptor) {
    WriteScratch(folder / "font.quib", font);
    return folder / "font.quib";
  }
  const bool picture = quib::StartsWithPngSignature(
      std::span(reinterpret_cast<const unsigned char*>(texture.data()), texture.size()));
  WriteScratch(folder / (picture ? "font.png" : "font.dds"), texture);
  WriteScratch(folder / "font.xml", font);
  return folder / "font.xml";
}

void CheckPreview(const quib::Preview& preview, std::size_t fonts) {
  const quib::RgbaPicture& picture = preview.picture;
  if (picture.width == 0 || picture.height == 0 || picture.width > quib::kLargestPictureSide ||
      picture.height > quib::kLargestPictureSide ||
      picture.pixels.size() != std::size_t{picture.width} * picture.height * 4 ||
      preview.missing.size() != fonts) {
    std::fprintf(stderr, "a preview of %u x %u with %zu bytes for %zu fonts\n", picture.width,
                 picture.height, picture.pixels.size(), preview.missing.size());
    std::abort();
  }
}

void Draw(std::span<const std::uint8_t> input) {
  const std::uint8_t options = static_cast<std::uint8_t>(TakeNumber(input, 1));
  const std::string_view text = Take(input, TakeNumber(input, 1) % (kLongestText + 1));
  const std::vector<std::u32string> lines = quib::PreviewTextOf(text);
  if (lines.size() > kMostLines) return;
  const bool descriptor = options & kDescriptor;
  const std::string_view texture = descriptor ? Take(input, TakeNumber(input, 4)) : "";
  const std::filesystem::path file =
      WriteFont(descriptor, texture, AsText(input.data(), input.size()));

  const quib::BitmapFont font = quib::ReadBitmapFont(file);
  const std::int32_t side = std::max(font.texture.scaleW, font.texture.scaleH);
  const bool compare = options & kCompare;
  quib::PreviewOptions drawing;
  drawing.boxes = options & kBoxes;
  drawing.scale = options & kScale ? 2 : 1;
  // Each font's block holds the text's lines and a label's.
  const std::int64_t blocks = compare ? 2 : 1;
  const std::int64_t tallest_line = kMostPictureRows / (drawing.scale * blocks * (kMostLines + 1));
  if (side > kLargestTextureSide || quib::PreviewLineHeight(font) > tallest_line) return;
  const quib::RgbaPicture pixels = quib::ReadBitmapFontTexture(font);
  std::vector<quib::PreviewFont> fonts{{&font, &pixels, compare ? U"font" : U""}};
  if (compare) fonts.push_back({&font, &pixels, U"the same font"});
  const quib::Preview preview = quib::DrawPreview(lines, fonts, drawing);
  CheckPreview(preview, fonts.size());
  if (preview.picture.pixels.size() / 4 <= kLargestPictureEncoded) {
    quib::WritePng(preview.picture, [](const unsigned char*, std::size_t) {});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Draw(std::span(data, size));
  } catch (const quib::Exception&) {
  }
  return 0;
}
