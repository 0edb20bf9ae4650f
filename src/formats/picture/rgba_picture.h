#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quib {

// A picture as editors see it: width x height pixels of 8-bit red, green, blue and alpha, row
// after row from the top, with nothing between the rows.
struct RgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> pixels;  // width * height * 4 bytes
};

// The widest and tallest texture a graphics card takes (Direct3D 11's limit); nothing larger is
// read or written as a picture, so no header can ask for more than 1 GiB of pixels.
inline constexpr std::uint32_t kLargestPictureSide = 16384;

}  // namespace quib
