#include "support/test_picture.h"

#include <cmath>
#include <cstddef>

namespace quib::test {

RgbaPicture TestPicture(std::uint32_t width, std::uint32_t height) {
  RgbaPicture picture{width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned char* pixel = &picture.pixels[(std::size_t{y} * width + x) * 4];
      pixel[0] = static_cast<unsigned char>(255 - y * 40 / height);
      pixel[1] = static_cast<unsigned char>(200 - y * 100 / height);
      pixel[2] = static_cast<unsigned char>(x * 120 / width);
      const double ring = std::hypot(double(x % 16) - 8, double(y % 16) - 8) * 40;
      pixel[3] = static_cast<unsigned char>(ring > 255 ? 0 : 255 - ring);
    }
  }
  return picture;
}

}  // namespace quib::test
