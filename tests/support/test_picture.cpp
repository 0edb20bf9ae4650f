/*
 * Makes a repeatable RGBA picture and turns pictures into the forms tests compare: PNG bytes in
 * memory and texture bytes in a DDS layout. The PNG helpers adapt strings to the codec's read and
 * write callbacks. The texture helper feeds rows to the encoders from top to bottom, four at a
 * time for block formats.
 */
#include "support/test_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "formats/picture/texture_codec.h"
#include "support/temp_folder.h"

namespace quib::test {

RgbaPicture TestPicture(std::uint32_t width, std::uint32_t height) {
  RgbaPicture picture{width, height, std::vector<unsigned char>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned char* pixel = &picture.pixels[(std::size_t{y} * width + x) * 4];
      // Red and green fall down the picture and blue rises across it. At height 64 the last row
      // has red 255 - 39 = 216 and green 200 - 98 = 102.
      pixel[0] = static_cast<unsigned char>(255 - y * 40 / height);
      pixel[1] = static_cast<unsigned char>(200 - y * 100 / height);
      pixel[2] = static_cast<unsigned char>(x * 120 / width);
      // Alpha fades with distance from the centre of each 16 by 16 tile: 255 at the centre, 15 at
      // distance 6, and 0 from distance 7, where 280 would not fit a byte.
      const double ring = std::hypot(double(x % 16) - 8, double(y % 16) - 8) * 40;
      pixel[3] = static_cast<unsigned char>(ring > 255 ? 0 : 255 - ring);
    }
  }
  return picture;
}

std::string PngBytes(const RgbaPicture& picture) {
  std::string png;
  WritePng(picture, [&png](const unsigned char* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  return png;
}

RgbaPicture PictureOfPng(const std::string& bytes) {
  std::size_t at = 0;
  return ReadPng(
      [&](unsigned char* data, std::size_t count) {
        // Capped at what is left, so a read past the end returns fewer bytes, then 0; at carries
        // the position between calls.
        const std::size_t taken = std::min(count, bytes.size() - at);
        std::copy_n(bytes.data() + at, taken, data);
        at += taken;
        return taken;
      },
      bytes.size());
}

RgbaPicture ReadPngFile(const std::filesystem::path& file) { return PictureOfPng(ReadFile(file)); }

std::vector<unsigned char> StoredAs(const DdsTextureLayout& layout, const RgbaPicture& picture) {
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(layout.PayloadLength()));
  if (!layout.compressed) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      // Source and stored rows share one stride, so this branch relies on a layout of 4 bytes a
      // pixel.
      EncodeMaskedRow(layout, std::span(&picture.pixels[y * row_bytes], row_bytes), {},
                      std::span(&bytes[y * row_bytes], row_bytes));
    }
    return bytes;
  }
  BlockEncoder encoder(picture.width, picture.height, layout.blocks);
  const std::size_t blocks_row = BlockRowBytes(picture.width, layout.blocks);
  for (std::uint32_t y = 0; y < picture.height; y += 4) {
    // The last row of blocks may cover fewer than four pixel rows: height 10 gives 4, 4 and 2,
    // stored at block rows 0, 1 and 2.
    const std::uint32_t rows = std::min(4u, picture.height - y);
    encoder.EncodeBlockRow(std::span(&picture.pixels[y * row_bytes], rows * row_bytes), {},
                           std::span(&bytes[y / 4 * blocks_row], blocks_row));
  }
  return bytes;
}

}  // namespace quib::test
