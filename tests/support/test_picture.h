#pragma once

#include <cstdint>

#include "formats/picture/png_picture.h"

namespace quib::test {

// A picture with what an atlas has: smooth colour, hard and soft alpha edges, empty space.
RgbaPicture TestPicture(std::uint32_t width, std::uint32_t height);

}  // namespace quib::test
