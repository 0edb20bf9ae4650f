/*
 * Tells which of a batch of areas hold ink, choosing one of two methods by the total area asked
 * about. Small totals are scanned pixel by pixel; larger ones build InkSums once and compare its
 * corner sums. Both give the same answers, in the order of the areas.
 */
#include "game_font/ink_in_rectangles.h"

#include <cstddef>

#include "errors/errors.h"
#include "game_font/glyph_channels.h"

namespace quib {

namespace {

// The pixels of an area within a picture (so each side below 2^31).
std::uint64_t PixelsOf(const PixelArea& area) {
  return area.Empty() ? 0 : static_cast<std::uint64_t>(area.Width() * area.Height());
}

bool LookedAtHasInk(const RgbaPicture& picture, const PixelArea& area, std::uint8_t ink_channels) {
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    for (std::int64_t x = area.left; x < area.right; ++x) {
      if (HoldsInk(PixelAt(picture, x, y), ink_channels)) return true;
    }
  }
  return false;
}

// The count of inked pixels above and left of each corner of the picture's pixels: a corner's
// sum is at (width + 1) * y + x.
class InkSums {
 public:
  InkSums(const RgbaPicture& picture, std::uint8_t ink_channels)
      : stride_(std::size_t{picture.width} + 1),
        sums_(stride_ * (std::size_t{picture.height} + 1)) {
    // A sum can reach the picture's whole pixel count, which must fit the table's 32-bit entries.
    QUIB_ASSERT(std::uint64_t{picture.width} * picture.height <= UINT32_MAX);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      std::uint32_t in_row = 0;
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        in_row += HoldsInk(PixelAt(picture, x, y), ink_channels) ? 1 : 0;
        // The sum above plus this row's count so far; row 0 and column 0 stay 0, so areas at the
        // picture's edge need no special case.
        sums_[(y + 1) * stride_ + x + 1] = sums_[y * stride_ + x + 1] + in_row;
      }
    }
  }

  // The top left part is subtracted twice, so it is added back. Sums of 5, 4, 3 and 2 give 5 - 4 -
  // 3 + 2 = 0: the unsigned wrap midway cancels out.
  bool HasInk(const PixelArea& area) const {
    return At(area.right, area.bottom) - At(area.left, area.bottom) - At(area.right, area.top) +
               At(area.left, area.top) !=
           0;
  }

 private:
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    return sums_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x)];
  }

  std::size_t stride_;
  std::vector<std::uint32_t> sums_;
};

}  // namespace

std::vector<bool> AreasWithInk(const RgbaPicture& picture, std::span<const PixelArea> areas,
                               std::uint8_t ink_channels) {
  QUIB_ASSERT(picture.pixels.size() == std::size_t{picture.width} * picture.height * 4);
  std::uint64_t covered = 0;
  for (const PixelArea& area : areas) {
    QUIB_ASSERT(area.Empty() || (area.left >= 0 && area.top >= 0 && area.right <= picture.width &&
                                 area.bottom <= picture.height));
    covered += PixelsOf(area);
  }
  std::vector<bool> inked(areas.size());
  if (covered <= std::uint64_t{picture.width} * picture.height) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      inked[i] = LookedAtHasInk(picture, areas[i], ink_channels);
    }
    return inked;
  }
  const InkSums sums(picture, ink_channels);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    // An empty area may lie outside the picture, so it must not reach the table.
    inked[i] = !areas[i].Empty() && sums.HasInk(areas[i]);
  }
  return inked;
}

}  // namespace quib
