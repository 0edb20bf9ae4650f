/*
 * Checks how DDS headers are read, made and resized, and how 32-bit pixels are decoded and
 * encoded. Header texts are built as strings and viewed through Span; ReadDdsLayout turns one into
 * a layout, which then tells DecodeDdsPayload or ResizedDdsHeader how to treat the bytes. The
 * encoding test fills in a layout by hand instead. Refusals are compared by their full message.
 */
#include "formats/picture/dds.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "support/container_builder.h"
#include "support/failure_message.h"

namespace quib {
namespace {

using test::Le32;

// A DDS header by the format's documented layout: magic, size, flags, height, width, pitch,
// depth, mip count, 11 reserved words, then the pixel format (size, flags, fourCC, bit count,
// four masks) and the caps.
std::string Header(std::int32_t width, std::int32_t height, std::int32_t format_flags,
                   const std::string& four_cc, std::int32_t bits,
                   std::array<std::uint32_t, 4> masks) {
  // These eight words and the 44 reserved bytes take up 76 bytes. The pixel format adds 32 and the
  // caps with what follows 20, which gives 128, provided that four_cc is exactly four characters
  // long.
  std::string header = "DDS " + Le32(124) + Le32(0x1007) + Le32(height) + Le32(width) + Le32(0) +
                       Le32(0) + Le32(0) + std::string(44, '\0');
  header += Le32(32) + Le32(format_flags) + four_cc + Le32(bits);
  // The cast keeps the bits, so 0xFF000000 is written as the bytes 00 00 00 FF.
  for (std::uint32_t mask : masks) header += Le32(static_cast<std::int32_t>(mask));
  header += Le32(0x1000) + std::string(16, '\0');
  return header;
}

std::string OwnHeader(std::int32_t width, std::int32_t height) {
  const auto header = MakeDdsHeader(width, height);
  return std::string(header.begin(), header.end());
}

// A view without a copy: the string must outlive it and hold at least kDdsHeaderSize bytes, which
// is not checked here.
std::span<const unsigned char, kDdsHeaderSize> Span(const std::string& header) {
  return std::span<const unsigned char, kDdsHeaderSize>(
      reinterpret_cast<const unsigned char*>(header.data()), kDdsHeaderSize);
}

TEST(DdsTexture, ReadsTheFormatsAUserMayBring) {
  struct Case {
    const char* name;
    std::string header;
    bool compressed;
    BlockFormat blocks;
    std::uint64_t length;
  };
  // A picture of 8 x 4 is two blocks of 4 x 4 pixels. DXT1 takes 8 bytes a block, so 16; DXT3 and
  // DXT5 take 16, so 32. Uncompressed it is 8 * 4 * 4 = 128 bytes.
  const Case cases[] = {
      {"DXT1", Header(8, 4, 4, "DXT1", 0, {}), true, BlockFormat::kDxt1, 16},
      {"DXT3", Header(8, 4, 4, "DXT3", 0, {}), true, BlockFormat::kDxt3, 32},
      {"DXT5, unpacking's own header", OwnHeader(8, 4), true, BlockFormat::kDxt5, 32},
      {"32-bit BGRA",
       Header(8, 4, 0x41, std::string(4, '\0'), 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), false,
       BlockFormat::kDxt5, 128},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.header.size(), kDdsHeaderSize) << c.name;
    const DdsTextureLayout layout = ReadDdsLayout(Span(c.header));
    EXPECT_EQ(layout.width, 8u) << c.name;
    EXPECT_EQ(layout.height, 4u) << c.name;
    EXPECT_EQ(layout.compressed, c.compressed) << c.name;
    // The block format means nothing for masked pixels; the value in the BGRA row merely fills the
    // field.
    if (c.compressed) {
      EXPECT_EQ(layout.blocks, c.blocks) << c.name;
    }
    EXPECT_EQ(layout.PayloadLength(), c.length) << c.name;
  }
}

TEST(DdsTexture, DecodesMaskedPixelsWithOrWithoutAlpha) {
  // Read as a little-endian word this is 0x80102030, from which the red mask 0xFF0000 takes 0x10
  // and the alpha mask 0xFF000000 takes 0x80.
  const std::vector<unsigned char> pixel = {0x30, 0x20, 0x10, 0x80};  // B G R A in memory
  const std::string bgra =
      Header(1, 1, 0x41, std::string(4, '\0'), 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  EXPECT_EQ(DecodeDdsPayload(ReadDdsLayout(Span(bgra)), pixel).pixels,
            (std::vector<unsigned char>{0x10, 0x20, 0x30, 0x80}));
  // The format flags are 0x40 here, without the alpha bit 0x01. The alpha mask is still filled in,
  // yet it must be ignored and the pixel come out opaque.
  const std::string bgrx =
      Header(1, 1, 0x40, std::string(4, '\0'), 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  EXPECT_EQ(DecodeDdsPayload(ReadDdsLayout(Span(bgrx)), pixel).pixels,
            (std::vector<unsigned char>{0x10, 0x20, 0x30, 0xFF}));
}

TEST(DdsTexture, RefusesWhatItCannotRead) {
  struct Case {
    const char* name;
    std::string header;
    std::string message;
  };
  // The first text has the full length of a header, so it is refused for its content. A format
  // with a four-character code is named in the message; one whose code is all zeros is not.
  const Case cases[] = {
      {"not a DDS", std::string(128, 'x'), "Error - Invalid DDS file"},
      {"BC7 behind a DX10 header", Header(4, 4, 4, "DX10", 0, {}),
       "Error - DDS pixel format DX10 is not DXT1, DXT3, DXT5 or 32-bit RGBA"},
      {"16 bits a pixel", Header(4, 4, 0x40, std::string(4, '\0'), 16, {0xF800, 0x7E0, 0x1F, 0}),
       "Error - DDS pixel format is not DXT1, DXT3, DXT5 or 32-bit RGBA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::FailureMessageOf([&] { ReadDdsLayout(Span(c.header)); }), c.message) << c.name;
  }
  const std::string bgra =
      Header(2, 2, 0x41, std::string(4, '\0'), 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  // One byte less than the 2 * 2 * 4 = 16 that the texture needs.
  const std::vector<unsigned char> short_payload(15);
  EXPECT_EQ(
      test::FailureMessageOf([&] { DecodeDdsPayload(ReadDdsLayout(Span(bgra)), short_payload); }),
      "Error - Texture payload of 15 bytes is too short for a texture of 2 x 2, which "
      "needs 16");
}

TEST(DdsTexture, CountsTheLevelsOnlyWhenTheHeaderSaysItDoes) {
  struct Case {
    const char* name;
    test::TestDdsHeader header;
    std::uint32_t mip_count;
  };
  // The flag is the bit 0x20000: 0x21007 has it, 0x100B does not. A count in a header without the
  // flag reads as 0, not as the number stored.
  const Case cases[] = {
      {"DDSD_MIPMAPCOUNT and 9",
       {.width = 256, .height = 256, .flags = 0x21007, .mip_count = 9},
       9},
      {"a count without the flag", {.width = 256, .height = 256, .mip_count = 9}, 0},
      {"unpacking's own header", {.width = 256, .height = 256, .flags = 0x100B}, 0},
  };
  for (const Case& c : cases) {
    // The built header is a temporary that lives to the end of the full expression, long enough
    // for the layout to be read through the view.
    EXPECT_EQ(ReadDdsLayout(Span(test::BuildDdsHeader(c.header))).mip_count, c.mip_count) << c.name;
  }
}

// 32-bit pixels written back: each channel rounded into its mask's bits, and a pixel lent by an
// earlier row kept byte for byte where it decodes to the same, whatever its bits outside the
// masks.
TEST(DdsTexture, EncodesMaskedPixelsAndKeepsThoseAnEarlierRowLends) {
  struct Case {
    const char* name;
    std::array<std::uint32_t, 4> masks;
    std::vector<unsigned char> rgba, earlier, expected;
  };
  // An empty earlier row lends nothing, so every pixel is encoded. In the R5G6B5A1 row the first
  // pixel gives red 8 << 11 = 0x4000, green 0x7E0, blue 0 and alpha 0x10000, together 0x147E0,
  // stored as E0 47 01 00. The second would encode to 1F 40 01 00; its last byte 0x80 shows that
  // the lent bytes were kept.
  const Case cases[] = {
      {"BGRA",
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 4},
       {},
       {0x30, 0x20, 0x10, 0x80, 3, 2, 1, 4}},
      {"RGBA, the second pixel lent",
       {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
       {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 4},
       {9, 9, 9, 9, 1, 2, 3, 4},
       {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 4}},
      // Five bits of red: 0x42 is 8.02 of 31, stored as 8, which decodes to 65; the lent pixel's
      // bit past the masks stays.
      {"R5G6B5A1 and a bit outside the masks",
       {0xF800, 0x7E0, 0x1F, 0x10000},
       {0x42, 0xFF, 0x00, 0xFF, 65, 0, 255, 255},
       {0, 0, 0, 0, 0x1F, 0x40, 0x01, 0x80},
       {0xE0, 0x47, 0x01, 0x00, 0x1F, 0x40, 0x01, 0x80}},
      {"the earlier row narrower",
       {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4},
       {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    DdsTextureLayout layout;
    layout.compressed = false;
    layout.masks = c.masks;
    // Encoded and decoded pixels both take four bytes, so the output row is as long as the input.
    std::vector<unsigned char> row(c.rgba.size());
    EncodeMaskedRow(layout, c.rgba, c.earlier, row);
    EXPECT_EQ(row, c.expected) << c.name;
  }
}

TEST(DdsHeader, GrownKeepsEveryByteButItsSizeLevelsAndTheOldSizesPitch) {
  struct Case {
    const char* name;
    test::TestDdsHeader old, grown;
    std::uint32_t levels;  // the grown texture's
  };
  // The stored size changes only where it fits the old texture. DXT5 at 256 x 256 is 64 * 64
  // blocks of 16 bytes, 65536, and doubles with the height; a pitch of 8 pixels is 8 * 4 = 32
  // bytes, or 2 * 16 = 32 in DXT5 blocks. The values 0 and 12345 match no such size and stay. The
  // count 7 stays too, although 8 levels are passed, because its flags do not declare a count.
  const Case cases[] = {
      {"ImageMagick's DXT5 with its levels and linear size",
       {.width = 256,
        .height = 256,
        .flags = 0xA1007,
        .pitch_or_linear_size = 65536,
        .mip_count = 9,
        .caps = 0x401008},
       {.width = 256,
        .height = 512,
        .flags = 0xA1007,
        .pitch_or_linear_size = 131072,
        .mip_count = 10,
        .caps = 0x401008},
       10},
      {"32-bit with its pitch",
       {.width = 8,
        .height = 4,
        .flags = 0x100F,
        .pitch_or_linear_size = 32,
        .format_flags = 0x41,
        .four_cc = std::string(4, '\0'),
        .bits = 32,
        .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
       {.width = 16,
        .height = 4,
        .flags = 0x100F,
        .pitch_or_linear_size = 64,
        .format_flags = 0x41,
        .four_cc = std::string(4, '\0'),
        .bits = 32,
        .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
       1},
      {"a pitch of blocks",
       {.width = 8, .height = 8, .flags = 0x100F, .pitch_or_linear_size = 32, .four_cc = "DXT5"},
       {.width = 16, .height = 8, .flags = 0x100F, .pitch_or_linear_size = 64, .four_cc = "DXT5"},
       1},
      {"unpacking's own, its pitch 0 and no count of levels",
       {.width = 64, .height = 64, .flags = 0x100B, .mip_count = 7, .caps = 0},
       {.width = 64, .height = 128, .flags = 0x100B, .mip_count = 7, .caps = 0},
       8},
      {"a size no level has",
       {.width = 64, .height = 64, .flags = 0x81007, .pitch_or_linear_size = 12345},
       {.width = 64, .height = 128, .flags = 0x81007, .pitch_or_linear_size = 12345},
       1},
  };
  for (const Case& c : cases) {
    std::string old = test::BuildDdsHeader(c.old);
    // Replaces 11 bytes with 11, so the later fields keep their offsets; the reserved words run
    // from byte 32 to 75.
    old.replace(44, 11, "a writer's!");  // the reserved words, which stay
    std::string expected = test::BuildDdsHeader(c.grown);
    expected.replace(44, 11, "a writer's!");
    // The old header serves twice: as the bytes to carry over and, read as a layout, as the
    // measure of what its pitch or linear size meant.
    const auto grown = ResizedDdsHeader(Span(old), ReadDdsLayout(Span(old)), c.grown.width,
                                        c.grown.height, c.levels);
    EXPECT_EQ(std::string(grown.begin(), grown.end()), expected) << c.name;
  }
}

TEST(DdsHeader, IsTheFixedHeaderWithOnlyWidthAndHeightVarying) {
  std::string expected = "DDS " + Le32(124) + Le32(0x100B) + Le32(64) /* height */ +
                         Le32(512) /* width */ + Le32(0) + Le32(0) + Le32(0);
  expected += std::string(44, '\0');                                // dwReserved1
  expected += Le32(32) + Le32(4) + "DXT5" + std::string(20, '\0');  // ddspf
  expected += std::string(20, '\0');                                // caps 1-4, dwReserved2
  // Guards the expected text itself: 32 bytes up to the level count, 44 reserved, 32 of pixel
  // format and 20 at the end.
  ASSERT_EQ(expected.size(), 128u);

  const auto header = MakeDdsHeader(512, 64);
  EXPECT_EQ(std::string(header.begin(), header.end()), expected);
}

TEST(DdsHeader, CarriesNegativeDimensionsUnchanged) {
  const auto header = MakeDdsHeader(-1, -2);
  // The range covers the height at byte 12 and the width at byte 16, hence -2 first.
  EXPECT_EQ(std::string(header.begin() + 12, header.begin() + 20), Le32(-2) + Le32(-1));
}

}  // namespace
}  // namespace quib
