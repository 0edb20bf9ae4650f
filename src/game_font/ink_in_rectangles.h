#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/picture/png_picture.h"
#include "game_font/pixel_area.h"

namespace quib {

// For each area, whether one of its pixels in the picture holds ink in ink_channels (as
// InkChannels gives them; HoldsInk). Requires every area within the picture (an empty one holds
// none). While the areas together cover no more pixels than the picture has, each is looked at
// until its first ink; past that (rectangles piled on one another), a table of the inked pixels
// above and left of each pixel is made once, the size of the picture, and each area is answered
// from four of its sums: so the work never passes the picture's pixels plus a step an area.
std::vector<bool> AreasWithInk(const RgbaPicture& picture, std::span<const PixelArea> areas,
                               std::uint8_t ink_channels);

}  // namespace quib
