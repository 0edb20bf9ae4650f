#include "formats/picture/dds.h"

#include <bit>
#include <string>

#include "errors/errors.h"
#include "formats/little_endian.h"
#include "formats/messages.h"

namespace quib {

namespace {

// Offsets within the header, the 4-byte magic included.
constexpr std::size_t kMagic = 0, kSize = 4, kFlags = 8, kHeight = 12, kWidth = 16;
constexpr std::size_t kPixelFormatSize = 76, kPixelFormatFlags = 80, kFourCC = 84, kBitCount = 88;
constexpr std::size_t kMasks = 92;  // red, green, blue, alpha

constexpr std::uint32_t kMagicDds = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;       // the header after the magic
// DDSD_CAPS | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT: the flags our containers have always
// been unpacked with (no DDSD_WIDTH), kept so that unpacked textures stay byte-identical.
constexpr std::uint32_t kFlagsValue = 0x100B;
constexpr std::uint32_t kPixelFormatSizeValue = 32;
// The pixel format's flags: DDPF_ALPHAPIXELS, DDPF_FOURCC, DDPF_RGB.
constexpr std::uint32_t kAlphaPixels = 0x1, kFourCCFlag = 0x4, kRgb = 0x40;
constexpr std::uint32_t kFourCCDxt1 = 0x31545844, kFourCCDxt3 = 0x33545844;
constexpr std::uint32_t kFourCCDxt5 = 0x35545844;

std::uint32_t Word(std::span<const unsigned char, kDdsHeaderSize> header, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadInt32LE(&header[offset]));
}

std::string FourCCText(std::uint32_t code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(code >> (8 * i));
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

// A channel of a masked pixel, scaled to 8 bits.
unsigned char Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t largest = mask >> shift;
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / largest);
}

}  // namespace

std::array<unsigned char, kDdsHeaderSize> MakeDdsHeader(std::int32_t width, std::int32_t height) {
  std::array<unsigned char, kDdsHeaderSize> header{};
  const auto put = [&header](std::size_t offset, std::uint32_t word) {
    WriteInt32LE(&header[offset], static_cast<std::int32_t>(word));
  };
  put(kMagic, kMagicDds);
  put(kSize, kHeaderSize);
  put(kFlags, kFlagsValue);
  WriteInt32LE(&header[kHeight], height);
  WriteInt32LE(&header[kWidth], width);
  put(kPixelFormatSize, kPixelFormatSizeValue);
  put(kPixelFormatFlags, kFourCCFlag);
  put(kFourCC, kFourCCDxt5);  // whatever the payload holds
  return header;
}

std::uint64_t DdsTextureLayout::PayloadLength() const {
  return compressed ? BlockPayloadLength(width, height, blocks) : std::uint64_t{width} * height * 4;
}

DdsTextureLayout ReadDdsLayout(std::span<const unsigned char, kDdsHeaderSize> header) {
  if (Word(header, kMagic) != kMagicDds) throw Exception(kInvalidDds);
  DdsTextureLayout layout;
  layout.width = Word(header, kWidth);
  layout.height = Word(header, kHeight);
  const std::uint32_t flags = Word(header, kPixelFormatFlags);
  if (flags & kFourCCFlag) {
    const std::uint32_t code = Word(header, kFourCC);
    if (code == kFourCCDxt1) {
      layout.blocks = BlockFormat::kDxt1;
    } else if (code == kFourCCDxt3) {
      layout.blocks = BlockFormat::kDxt3;
    } else if (code != kFourCCDxt5) {
      throw Exception(UnsupportedDdsFormatMessage(FourCCText(code)));
    }
  } else if ((flags & kRgb) && Word(header, kBitCount) == 32) {
    layout.compressed = false;
    for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = Word(header, kMasks + 4 * i);
    layout.masks[3] = (flags & kAlphaPixels) ? Word(header, kMasks + 12) : 0;
  } else {
    throw Exception(UnsupportedDdsFormatMessage());
  }
  return layout;
}

RgbaPicture DecodeDdsPayload(const DdsTextureLayout& layout,
                             std::span<const unsigned char> payload) {
  if (layout.compressed) {
    return DecodeTexturePayload(payload, layout.width, layout.height, layout.blocks);
  }
  CheckTextureSides(layout.width, layout.height);
  CheckPayloadLength(payload.size(), layout.PayloadLength(), layout.width, layout.height);
  RgbaPicture picture{layout.width, layout.height,
                      std::vector<unsigned char>(layout.PayloadLength())};
  DecodeMaskedRow(layout, payload.first(picture.pixels.size()), picture.pixels);
  return picture;
}

void DecodeMaskedRow(const DdsTextureLayout& layout, std::span<const unsigned char> row,
                     std::span<unsigned char> rgba) {
  QUIB_ASSERT(!layout.compressed && rgba.size() == row.size() && row.size() % 4 == 0);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    const auto pixel = static_cast<std::uint32_t>(ReadInt32LE(&row[i]));
    for (std::size_t c = 0; c < 3; ++c) rgba[i + c] = Channel(pixel, layout.masks[c]);
    rgba[i + 3] = layout.masks[3] ? Channel(pixel, layout.masks[3]) : 255;
  }
}

}  // namespace quib
