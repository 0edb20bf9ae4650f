#include "conversion/texture_to_picture.h"

#include <algorithm>
#include <span>
#include <vector>

#include "conversion/input_file.h"
#include "errors/errors.h"
#include "formats/picture/texture_codec.h"

namespace quib {

void WriteTextureAsPng(InputFile& source, const DdsTextureLayout& layout, const ByteWriter& write) {
  const std::uint32_t width = layout.width, height = layout.height;
  PngWriter picture(width, height, write);
  const std::size_t row_bytes = std::size_t{width} * 4;
  // A row of blocks covers four rows of pixels; a texture of 32 bits a pixel is read a row at a
  // time.
  const std::uint32_t rows_at_once = layout.compressed ? kBlockSide : 1;
  std::vector<unsigned char> stored(layout.compressed ? BlockRowBytes(width, layout.blocks)
                                                      : row_bytes);
  std::vector<unsigned char> rows(rows_at_once * row_bytes);
  for (std::uint32_t y = 0; y < height; y += rows_at_once) {
    const std::uint32_t count = std::min(rows_at_once, height - y);
    // The caller found the payload long enough: a file that shrank since is a read error.
    if (source.Read(stored.data(), stored.size()) < stored.size()) {
      throw EReadError(kStreamReadError);
    }
    const std::span<unsigned char> decoded = std::span(rows).first(count * row_bytes);
    if (layout.compressed) {
      DecodeBlockRow(stored, width, layout.blocks, decoded);
    } else {
      DecodeMaskedRow(layout, stored, decoded);
    }
    for (std::uint32_t row = 0; row < count; ++row) {
      picture.WriteRow(decoded.subspan(row * row_bytes, row_bytes));
    }
  }
}

}  // namespace quib
