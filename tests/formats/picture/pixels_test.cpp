/*
 * Checks the arithmetic of pixel rectangles and the copying of picture regions, by cutting one out
 * or placing one picture on another. The source pictures hold each pixel's own coordinates as its
 * colour, so the copy tests work out the expected bytes from positions alone. Cut and placed
 * pixels are read back through PixelAt, which has its own test against the raw storage.
 */
#include "formats/picture/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quib {
namespace {

// A picture whose every pixel tells where it is: red x, green y, blue 7, alpha 255.
RgbaPicture Numbered(std::uint32_t width, std::uint32_t height) {
  // Both sides must stay at 256 or less, as coordinates are narrowed to a byte and larger ones
  // would repeat.
  RgbaPicture picture{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      picture.pixels.insert(picture.pixels.end(),
                            {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7, 255});
    }
  }
  return picture;
}

std::vector<unsigned char> Pixel(const RgbaPicture& picture, std::int64_t x, std::int64_t y) {
  // The place must lie inside the picture, because four bytes are read from the returned pointer.
  const unsigned char* pixel = PixelAt(picture, x, y);
  return {pixel, pixel + kPixelBytes};
}

TEST(PixelRect, ClippedToAPictureKeepsOnlyItsPixels) {
  struct Case {
    PixelRect rect;
    PixelRect clipped;
  } const cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}},                  // inside
      {{0, 0, 6, 5}, {0, 0, 6, 5}},                  // the whole picture
      {{-2, -3, 2, 1}, {0, 0, 2, 1}},                // from a negative place
      {{4, 3, 9, 8}, {4, 3, 6, 5}},                  // past the right and bottom
      {{-9, -9, 99, 99}, {0, 0, 6, 5}},              // around the picture
      {{7, 1, 9, 2}, {6, 1, 6, 2}},                  // wholly right of it: empty
      {{1, -5, 2, -1}, {1, 0, 2, 0}},                // wholly above it: empty
      {{3, 3, 3, 4}, {3, 3, 3, 4}},                  // empty to begin with
      {{INT32_MIN, 0, INT32_MAX, 1}, {0, 0, 6, 1}},  // the widest a record states
  };
  for (const Case& c : cases) {
    const PixelRect clipped = c.rect.ClippedTo(6, 5);
    EXPECT_EQ(clipped, c.clipped) << c.rect.left << ", " << c.rect.top;
    // Clipping {7, 1, 9, 2} to width 6 brings both left and right to 6, hence empty. Testing Empty
    // first settles {3, 3, 3, 4} without asking whether it shares pixels.
    EXPECT_EQ(clipped.Empty(), c.rect.Empty() || !c.rect.SharesPixelsWith({0, 0, 6, 5}));
  }
}

TEST(PixelRect, JoinedLeavesOutEmptyRectangles) {
  // The empty rectangle lies far off, so counting it by mistake would stretch a join to 200 at the
  // bottom.
  const PixelRect a{-1, 2, 3, 4}, b{2, -5, 7, 3}, empty{100, 100, 100, 200};
  // The smaller left and top, -1 and -5, go with the larger right and bottom, 7 and 4.
  EXPECT_EQ(a.Joined(b), (PixelRect{-1, -5, 7, 4}));
  EXPECT_EQ(a.Joined(empty), a);
  EXPECT_EQ(empty.Joined(b), b);
  EXPECT_EQ(a.Moved(-3, 10), (PixelRect{-4, 12, 0, 14}));
}

TEST(Pixels, PixelAtIsRowAfterRowFourBytesEach) {
  const RgbaPicture picture = Numbered(5, 3);
  EXPECT_EQ(PixelAt(picture, 0, 0), picture.pixels.data());
  // The last pixel starts at byte 56 of 60; unequal sides would expose swapped coordinates.
  EXPECT_EQ(PixelAt(picture, 4, 2), picture.pixels.data() + (2 * 5 + 4) * 4);
  EXPECT_EQ(Pixel(picture, 3, 1), (std::vector<unsigned char>{3, 1, 7, 255}));
}

TEST(Pixels, CutIsTransparentOutsideThePicture) {
  const RgbaPicture picture = Numbered(6, 5);
  struct Case {
    PixelRect rect;
  } const cases[] = {{{1, 2, 4, 4}},   {{-2, -1, 2, 2}}, {{4, 3, 9, 7}},
                     {{-3, -3, 9, 8}}, {{8, 0, 10, 2}},  {{0, -4, 1, -1}}};
  for (const Case& c : cases) {
    const RgbaPicture cut = Cut(picture, c.rect);
    ASSERT_EQ(cut.width, c.rect.Width());
    ASSERT_EQ(cut.height, c.rect.Height());
    // Stops the test on a wrong size, since the loops below read pixels without a bounds check.
    ASSERT_EQ(cut.pixels.size(), cut.width * cut.height * kPixelBytes);
    for (std::int64_t y = 0; y < c.rect.Height(); ++y) {
      for (std::int64_t x = 0; x < c.rect.Width(); ++x) {
        // For {-2, -1, 2, 2}, the cut's pixel (2, 1) is the picture's (0, 0).
        const std::int64_t at_x = c.rect.left + x, at_y = c.rect.top + y;
        const bool inside = at_x >= 0 && at_y >= 0 && at_x < 6 && at_y < 5;
        const std::vector<unsigned char> expected =
            inside ? std::vector<unsigned char>{static_cast<unsigned char>(at_x),
                                                static_cast<unsigned char>(at_y), 7, 255}
                   : std::vector<unsigned char>{0, 0, 0, 0};
        EXPECT_EQ(Pixel(cut, x, y), expected) << at_x << ", " << at_y;
      }
    }
  }
}

TEST(Pixels, CutOfAnEmptyRectangleIsAnEmptyPicture) {
  const RgbaPicture picture = Numbered(4, 4);
  // The second rectangle has its right before its left: the width must come out as 0, not as a
  // negative number wrapped to unsigned.
  for (const PixelRect rect : {PixelRect{2, 2, 2, 3}, PixelRect{1, 1, 0, 3}, PixelRect{}}) {
    const RgbaPicture cut = Cut(picture, rect);
    EXPECT_EQ(cut.width, 0u);
    EXPECT_EQ(cut.height, 0u);
    EXPECT_TRUE(cut.pixels.empty());
  }
}

TEST(Pixels, BlitCopiesOnlyWhatFallsInside) {
  const RgbaPicture from = Numbered(3, 2);
  struct Case {
    std::int64_t x, y;
  } const cases[] = {{0, 0}, {2, 1}, {-1, -1}, {3, 3}, {-3, 0}, {4, 4}, {-10, 2}};
  for (const Case& c : cases) {
    // A fresh target for each placement keeps earlier copies from showing; its zeros differ from
    // any copied pixel, whose alpha is 255.
    RgbaPicture to = TransparentPicture(4, 4);
    Blit(from, to, c.x, c.y);
    for (std::int64_t y = 0; y < 4; ++y) {
      for (std::int64_t x = 0; x < 4; ++x) {
        // Placed at (-1, -1), the source's (1, 1) lands on (0, 0); at (-3, 0) its three columns
        // all fall left of the target.
        const std::int64_t fx = x - c.x, fy = y - c.y;
        const bool covered = fx >= 0 && fy >= 0 && fx < 3 && fy < 2;
        const std::vector<unsigned char> expected =
            covered ? std::vector<unsigned char>{static_cast<unsigned char>(fx),
                                                 static_cast<unsigned char>(fy), 7, 255}
                    : std::vector<unsigned char>{0, 0, 0, 0};
        EXPECT_EQ(Pixel(to, x, y), expected) << "placed at " << c.x << ", " << c.y;
      }
    }
  }
}

}  // namespace
}  // namespace quib
