// Where the packer places glyph rectangles: the same places on every system.

#include "font_file/atlas_layout.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace quib {
namespace {

// Many glyphs share a size. The packer sorts by size first, and if rectangles of one size could
// trade places, the same font would give a different atlas on another system's sort: of two
// rectangles of one size, the one given first is placed first, higher up or further left.
TEST(AtlasLayout, RectanglesOfOneSizeArePlacedInTheirOrder) {
  std::vector<RectangleSize> sizes;
  for (std::uint32_t i = 0; i < 40; ++i) sizes.push_back({4 + 2 * (i % 3), 6 + 2 * (i % 2)});
  const auto places = PlaceRectangles(sizes, 40, 64, 1);
  ASSERT_TRUE(places);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    for (std::size_t j = i + 1; j < sizes.size(); ++j) {
      if (sizes[i].width != sizes[j].width || sizes[i].height != sizes[j].height) continue;
      const auto& a = (*places)[i];
      const auto& b = (*places)[j];
      EXPECT_LT(std::tie(a.y, a.x), std::tie(b.y, b.x)) << "rectangles " << i << " and " << j;
    }
  }
}

}  // namespace
}  // namespace quib
