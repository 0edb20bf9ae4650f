// Reads arbitrary bytes as a PNG picture and as a DDS texture, as pack --png and the texture
// command do, and encodes what decodes. Every outcome but a quib::Exception or success is a
// finding; so is a picture that decodes larger than the limits allow. fuzz/run gives this harness
// a memory limit a picture held whole would break: a small file may claim 16384 x 16384 pixels.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "errors/errors.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"

namespace {

[[noreturn]] void Finding(const char* what, std::uint32_t width, std::uint32_t height) {
  std::fprintf(stderr, "%s: a picture of %u x %u\n", what, width, height);
  std::abort();
}

void CheckPicture(const quib::RgbaPicture& picture) {
  if (picture.width > quib::kLargestPictureSide || picture.height > quib::kLargestPictureSide ||
      picture.pixels.size() != std::size_t{picture.width} * picture.height * 4) {
    Finding("pixels that are not the size's", picture.width, picture.height);
  }
}

// Row by row, as the conversions read it; rows of small pictures are also encoded, four at a
// time (a large one would take the fuzzer's time, not find more).
void ReadAsPng(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const quib::ByteReader read = [&](unsigned char* data, std::size_t count) {
    const std::size_t take = std::min(count, bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), take, data);
    at += take;
    return take;
  };
  quib::PngReader picture(read, bytes.size());
  const std::uint32_t width = picture.Width(), height = picture.Height();
  if (width == 0 || height == 0 || width > quib::kLargestPictureSide ||
      height > quib::kLargestPictureSide) {
    Finding("a size past the limits", width, height);
  }
  const bool encode = std::uint64_t{width} * height <= (1 << 16);
  const std::size_t row_bytes = std::size_t{width} * 4;
  std::vector<unsigned char> rows(4 * row_bytes);
  std::vector<unsigned char> blocks(quib::BlockRowBytes(width, quib::BlockFormat::kDxt5));
  quib::BlockEncoder encoder(width, height);
  for (std::uint32_t y = 0; y < height; y += 4) {
    const std::uint32_t count = std::min<std::uint32_t>(4, height - y);
    for (std::uint32_t row = 0; row < count; ++row) {
      picture.ReadRow(std::span(rows).subspan(row * row_bytes, row_bytes));
    }
    if (encode) encoder.EncodeBlockRow(std::span(rows).first(count * row_bytes), {}, blocks);
  }
  picture.Finish();
}

void ReadAsDds(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < quib::kDdsHeaderSize) return;
  const quib::DdsTextureLayout layout = quib::ReadDdsLayout(bytes.first<quib::kDdsHeaderSize>());
  CheckPicture(quib::DecodeDdsPayload(layout, bytes.subspan(quib::kDdsHeaderSize)));
}

template <class Reading>
void Survive(Reading reading) {
  try {
    reading();
  } catch (const quib::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Survive([&] { ReadAsPng(bytes); });
  Survive([&] { ReadAsDds(bytes); });
  return 0;
}
