#include "formats/picture/png_picture.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "support/failure_message.h"

namespace quib {
namespace {

using Bytes = std::vector<unsigned char>;

RgbaPicture Read(const Bytes& file, const PictureSizeCheck& check = {}) {
  std::size_t at = 0;
  return ReadPng(
      [&](unsigned char* data, std::size_t count) {
        const std::size_t take = std::min(count, file.size() - at);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), take, data);
        at += take;
        return take;
      },
      file.size(), check);
}

std::string ReadFailure(const Bytes& file) {
  return test::FailureMessageOf([&] { Read(file); });
}

Bytes Written(const RgbaPicture& picture) {
  Bytes file;
  WritePng(picture, [&](const unsigned char* data, std::size_t count) {
    file.insert(file.end(), data, data + count);
  });
  return file;
}

// A PNG of another colour type or depth, written by libspng itself.
struct OtherPng {
  int colour_type;
  int bit_depth;
  Bytes pixels;  // as the PNG stores them
  bool palette = false;
  bool interlaced = false;
  bool transparent_colour = false;  // grey 1 or red, green, blue 1, 2, 3 is transparent
};

Bytes Encode(const OtherPng& png, std::uint32_t width, std::uint32_t height) {
  spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr header{width,
                   height,
                   static_cast<std::uint8_t>(png.bit_depth),
                   static_cast<std::uint8_t>(png.colour_type),
                   0,
                   0,
                   static_cast<std::uint8_t>(png.interlaced ? 1 : 0)};
  spng_set_ihdr(context, &header);
  if (png.palette) {
    spng_plte palette{};
    palette.n_entries = 2;
    palette.entries[0] = {10, 20, 30, 0};
    palette.entries[1] = {200, 100, 50, 0};
    spng_set_plte(context, &palette);
    spng_trns transparency{};
    transparency.n_type3_entries = 1;
    transparency.type3_alpha[0] = 128;
    spng_set_trns(context, &transparency);
  }
  if (png.transparent_colour) {
    spng_trns transparency{};
    transparency.gray = 1;
    transparency.red = 1;
    transparency.green = 2;
    transparency.blue = 3;
    spng_set_trns(context, &transparency);
  }
  EXPECT_EQ(spng_encode_image(context, png.pixels.data(), png.pixels.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE),
            0);
  std::size_t length = 0;
  int error = 0;
  auto* buffer = static_cast<unsigned char*>(spng_get_png_buffer(context, &length, &error));
  Bytes file(buffer, buffer + length);
  std::free(buffer);
  spng_ctx_free(context);
  return file;
}

// The header chunk's width and height changed, its checksum made right again.
Bytes WithSize(Bytes file, std::uint32_t width, std::uint32_t height) {
  constexpr std::size_t kIhdrType = 12, kIhdrData = 16, kIhdrCrc = 29;
  for (int i = 0; i < 4; ++i) {
    file[kIhdrData + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
    file[kIhdrData + 4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
  }
  const uLong crc = crc32(0, file.data() + kIhdrType, 17);
  for (int i = 0; i < 4; ++i) file[kIhdrCrc + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
  return file;
}

RgbaPicture SmallPicture() {
  RgbaPicture picture{4, 2, {}};
  for (unsigned char i = 0; i < 32; ++i)
    picture.pixels.push_back(static_cast<unsigned char>(i * 7));
  return picture;
}

TEST(PngPicture, ReadsBackWhatItWrites) {
  const RgbaPicture picture = SmallPicture();
  const Bytes file = Written(picture);
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(Bytes(file.begin() + 1, file.begin() + 4), (Bytes{'P', 'N', 'G'}));
  const RgbaPicture back = Read(file);
  EXPECT_EQ(back.width, 4u);
  EXPECT_EQ(back.height, 2u);
  EXPECT_EQ(back.pixels, picture.pixels);
}

// Editors save grey, palette and 16-bit pictures; each becomes 8-bit RGBA.
TEST(PngPicture, ConvertsEveryColourTypeToEightBitRgba) {
  struct Case {
    const char* name;
    OtherPng png;
    Bytes first_pixel;
  };
  const Case cases[] = {
      {"grey", {SPNG_COLOR_TYPE_GRAYSCALE, 8, {77, 1, 2, 3}}, {77, 77, 77, 255}},
      {"grey and alpha",
       {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, {77, 9, 1, 1, 2, 2, 3, 3}},
       {77, 77, 77, 9}},
      {"palette with transparency",
       {SPNG_COLOR_TYPE_INDEXED, 8, {1, 0, 0, 1}, true},
       {200, 100, 50, 255}},
      {"16-bit RGB",
       {SPNG_COLOR_TYPE_TRUECOLOR, 16, Bytes(2 * 2 * 6, 0x80)},
       {0x80, 0x80, 0x80, 255}},
      {"interlaced grey",
       {SPNG_COLOR_TYPE_GRAYSCALE, 8, {77, 1, 2, 3}, false, true},
       {77, 77, 77, 255}},
  };
  for (const Case& c : cases) {
    const RgbaPicture picture = Read(Encode(c.png, 2, 2));
    ASSERT_EQ(picture.pixels.size(), 16u) << c.name;
    EXPECT_EQ(Bytes(picture.pixels.begin(), picture.pixels.begin() + 4), c.first_pixel) << c.name;
  }
  // The palette's second entry is the transparent one.
  const RgbaPicture palette = Read(Encode(cases[2].png, 2, 2));
  EXPECT_EQ(Bytes(palette.pixels.begin() + 4, palette.pixels.begin() + 8),
            (Bytes{10, 20, 30, 128}));
}

// Bytes that look like nothing in particular, the same for the same seed.
Bytes Noise(std::size_t count, std::uint32_t seed) {
  Bytes bytes(count);
  for (auto& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(seed >> 16);
  }
  return bytes;
}

// An interlaced picture is held in its own form until its last pass and turned into RGBA row by
// row: every colour type and depth gives the pixels of the same picture stored row after row,
// which libspng turns into RGBA itself. Odd sizes leave some passes short or empty; palette
// indices past the two entries and the transparent colours are among the samples.
TEST(PngPicture, InterlacedPicturesGiveThePixelsOfTheSamePictureNotInterlaced) {
  struct Case {
    int colour_type, bit_depth;
    bool palette = false, transparent_colour = false;
  };
  const Case cases[] = {
      {SPNG_COLOR_TYPE_GRAYSCALE, 1},        {SPNG_COLOR_TYPE_GRAYSCALE, 2, false, true},
      {SPNG_COLOR_TYPE_GRAYSCALE, 4},        {SPNG_COLOR_TYPE_GRAYSCALE, 8, false, true},
      {SPNG_COLOR_TYPE_GRAYSCALE, 16},       {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8},
      {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16}, {SPNG_COLOR_TYPE_INDEXED, 1, true},
      {SPNG_COLOR_TYPE_INDEXED, 2, true},    {SPNG_COLOR_TYPE_INDEXED, 4, true},
      {SPNG_COLOR_TYPE_INDEXED, 8, true},    {SPNG_COLOR_TYPE_TRUECOLOR, 8, false, true},
      {SPNG_COLOR_TYPE_TRUECOLOR, 16},       {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8},
      {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16},
  };
  static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  for (const auto& [width, height] : {std::pair{13u, 9u}, std::pair{1u, 1u}, std::pair{5u, 1u}}) {
    for (const Case& c : cases) {
      const std::size_t row_bytes =
          (width * kChannels[c.colour_type] * static_cast<unsigned>(c.bit_depth) + 7) / 8;
      OtherPng png{c.colour_type, c.bit_depth, Noise(row_bytes * height, width + c.bit_depth),
                   c.palette,     false,       c.transparent_colour};
      // Small values, so that the transparent colours occur.
      if (c.transparent_colour && c.bit_depth == 8) {
        for (auto& byte : png.pixels) byte %= 4;
      }
      const RgbaPicture plain = Read(Encode(png, width, height));
      png.interlaced = true;
      const std::string name = std::to_string(width) + " x " + std::to_string(height) + ", type " +
                               std::to_string(c.colour_type) + ", depth " +
                               std::to_string(c.bit_depth);
      RgbaPicture interlaced;
      EXPECT_EQ(test::FailureMessageOf([&] { interlaced = Read(Encode(png, width, height)); }),
                "no error")
          << name;
      EXPECT_EQ(interlaced.pixels, plain.pixels) << name;
    }
  }
}

// Rows are handed on as the file is read, one at a time: the first is there long before the
// file's end, so a picture never needs to be held whole.
TEST(PngPicture, RowsArriveAsTheFileIsRead) {
  RgbaPicture picture{128, 128, Noise(128 * 128 * 4, 7)};
  const Bytes file = Written(picture);
  std::size_t at = 0;
  const ByteReader read = [&](unsigned char* data, std::size_t count) {
    const std::size_t take = std::min(count, file.size() - at);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), take, data);
    at += take;
    return take;
  };
  PngReader reader(read, file.size());
  Bytes row(128 * 4);
  reader.ReadRow(row);
  EXPECT_EQ(row, Bytes(picture.pixels.begin(), picture.pixels.begin() + 128 * 4));
  EXPECT_LT(at, file.size() / 4);
}

TEST(PngPicture, RefusesWhatIsNotAWholePng) {
  const Bytes good = Written(SmallPicture());
  Bytes damaged = good;
  damaged[good.size() - 20] ^= 0x40;  // inside the pixel data: its checksum fails
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  const Case cases[] = {
      {"empty", {}, "Error - Invalid PNG file, it ends too soon"},
      {"a texture", Bytes{'D', 'D', 'S', ' ', 124, 0, 0, 0, 7, 16, 0, 0, 1, 2, 3, 4, 5, 6, 7},
       "Error - Invalid PNG file, it does not begin with the PNG signature"},
      {"the signature alone", Bytes(good.begin(), good.begin() + 8),
       "Error - Invalid PNG file, it ends too soon"},
      {"cut in the pixels", Bytes(good.begin(), good.end() - 30),
       "Error - Invalid PNG file, it ends too soon"},
      {"no end chunk", Bytes(good.begin(), good.end() - 12),
       "Error - Invalid PNG file, it ends too soon"},
      {"a damaged byte", damaged, "Error - Invalid PNG file, "},
  };
  for (const Case& c : cases) {
    const std::string message = ReadFailure(c.file);
    EXPECT_TRUE(message.starts_with(c.message)) << c.name << ": " << message;
  }
}

// A header may claim any size; the decoder's limits and the rows actually present decide what is
// allocated, not the claim.
TEST(PngPicture, AHugeHeaderOnASmallFileIsRefusedWithoutItsAllocation) {
  const Bytes small = Written(SmallPicture());
  EXPECT_EQ(ReadFailure(WithSize(small, 100000, 100000)),
            "Error - Picture too large, more than 16384 pixels a side");
  // libspng finds the pixel data too short for the rows the header claims.
  EXPECT_TRUE(ReadFailure(WithSize(small, 16384, 16384)).starts_with("Error - Invalid PNG file, "));
  OtherPng interlaced{SPNG_COLOR_TYPE_GRAYSCALE, 8, {1, 2, 3, 4}, false, true};
  EXPECT_EQ(ReadFailure(WithSize(Encode(interlaced, 2, 2), 16384, 16384)),
            "Error - Invalid PNG file, it ends too soon");
}

TEST(PngPicture, TheSizeCheckRefusesBeforeThePixelsAreRead) {
  std::uint32_t seen_width = 0, seen_height = 0;
  const std::string message = test::FailureMessageOf([&] {
    Read(Written(SmallPicture()), [&](std::uint32_t width, std::uint32_t height) {
      seen_width = width;
      seen_height = height;
      throw Exception("refused");
    });
  });
  EXPECT_EQ(message, "refused");
  EXPECT_EQ(seen_width, 4u);
  EXPECT_EQ(seen_height, 2u);
}

// Written a row at a time, the file has the bytes of the whole picture encoded at once with the
// same filter: unpacked pictures do not change with the way they are written.
TEST(PngPicture, WritesRowByRowTheBytesOfTheWholePicture) {
  const RgbaPicture picture{37, 21, Noise(37 * 21 * 4, 11)};
  spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(context, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_PAETH);
  spng_ihdr header{37, 21, 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 0, 0, 0};
  spng_set_ihdr(context, &header);
  ASSERT_EQ(spng_encode_image(context, picture.pixels.data(), picture.pixels.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE),
            0);
  std::size_t length = 0;
  int error = 0;
  auto* buffer = static_cast<unsigned char*>(spng_get_png_buffer(context, &length, &error));
  const Bytes whole(buffer, buffer + length);
  std::free(buffer);
  spng_ctx_free(context);
  EXPECT_EQ(Written(picture), whole);
}

// An error of the caller's own stream passes through the library unchanged.
TEST(PngPicture, ReadAndWriteErrorsOfTheStreamPassThrough) {
  EXPECT_EQ(test::FailureMessageOf([] {
              ReadPng([](unsigned char*, std::size_t) -> std::size_t { throw EReadError("r"); },
                      100);
            }),
            "r");
  EXPECT_EQ(test::FailureMessageOf([] {
              WritePng(SmallPicture(),
                       [](const unsigned char*, std::size_t) { throw EWriteError("w"); });
            }),
            "w");
}

}  // namespace
}  // namespace quib
