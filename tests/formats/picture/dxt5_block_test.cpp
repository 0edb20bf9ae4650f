// A DXT5 block's pixels made transparent by their alpha indices alone: the bytes worked out from
// the format's layout, and every other pixel decoding as before.
#include "formats/picture/dxt5_block.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "formats/picture/texture_codec.h"

namespace quib {
namespace {

// A block with the alpha endpoints given, every alpha index 7, and a colour block of two
// endpoints (pure red, pure blue) with indices 0 to 3 across each row.
Dxt5Block BlockOf(unsigned char first, unsigned char second) {
  return {first, second, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0x00,  0xF8,   0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
}

std::array<unsigned char, 64> Decoded(const Dxt5Block& block) {
  std::array<unsigned char, 64> pixels{};
  DecodeBlockRow(block, 4, BlockFormat::kDxt5, pixels);
  return pixels;
}

TEST(Dxt5Block, PixelsAreMadeTransparentByTheIndexThatGivesZeroAndNoOtherChanges) {
  constexpr std::uint16_t kFirstAndSixth = 1 << 0 | 1 << 5;
  const struct {
    const char* name;
    unsigned char first, second;
    std::optional<std::array<unsigned char, 6>> indices;  // bytes 2 to 7 after
  } cases[] = {
      // Index 6 (110) in bits 0-2 and 15-17 of the 48 index bits, little-endian.
      {"six values", 0x10, 0x80, {{0xFE, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}}},
      {"six values of one endpoint", 0x40, 0x40, {{0xFE, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}}},
      // Index 1 (001): bits 1-2 and 16-17 cleared.
      {"eight values down to 0", 0x80, 0x00, {{0xF9, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF}}},
      {"eight values without 0", 0x80, 0x10, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Dxt5Block block = BlockOf(c.first, c.second);
    const std::optional<Dxt5Block> edited = WithPixelsTransparent(block, kFirstAndSixth);
    ASSERT_EQ(edited.has_value(), c.indices.has_value());
    if (!edited) continue;
    Dxt5Block expected = block;
    std::copy(c.indices->begin(), c.indices->end(), expected.begin() + 2);
    EXPECT_EQ(*edited, expected);
    const auto before = Decoded(block), after = Decoded(*edited);
    for (int pixel = 0; pixel < 16; ++pixel) {
      const bool made_transparent = (kFirstAndSixth >> pixel & 1) != 0;
      for (int channel = 0; channel < 4; ++channel) {
        const int at = pixel * 4 + channel;
        if (made_transparent && channel == 3) {
          EXPECT_EQ(after[at], 0) << "pixel " << pixel;
        } else {
          EXPECT_EQ(after[at], before[at]) << "pixel " << pixel << ", channel " << channel;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quib
