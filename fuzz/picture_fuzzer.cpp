// Reads arbitrary bytes as a PNG picture and as a DDS texture, as pack --png and the texture
// command do, and encodes what decodes. Every outcome but a quib::Exception or success is a
// finding; so is a picture that decodes larger than the limits allow.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "errors/errors.h"
#include "formats/dds_texture.h"
#include "formats/png_picture.h"
#include "formats/texture_codec.h"

namespace {

void CheckPicture(const quib::RgbaPicture& picture) {
  if (picture.width > quib::kLargestPictureSide || picture.height > quib::kLargestPictureSide ||
      picture.pixels.size() != std::size_t{picture.width} * picture.height * 4) {
    std::fprintf(stderr, "a picture of %u x %u with %zu bytes\n", picture.width, picture.height,
                 picture.pixels.size());
    std::abort();
  }
}

void ReadAsPng(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const quib::RgbaPicture picture = quib::ReadPng(
      [&](unsigned char* data, std::size_t count) {
        const std::size_t take = std::min(count, bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), take, data);
        at += take;
        return take;
      },
      bytes.size());
  CheckPicture(picture);
  if (picture.width % 4 == 0 && picture.height % 4 == 0 && picture.pixels.size() <= (1 << 16)) {
    quib::EncodeDxt5Payload(picture);
  }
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
