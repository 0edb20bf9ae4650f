#include "formats/picture/dds_header.h"

#include "formats/little_endian.h"

namespace quib {

namespace {
// Offsets within the header, the 4-byte magic included.
constexpr std::size_t kMagic = 0, kSize = 4, kFlags = 8, kHeight = 12, kWidth = 16;
constexpr std::size_t kPixelFormatSize = 76, kPixelFormatFlags = 80, kFourCC = 84;

constexpr std::int32_t kMagicDds = 0x20534444;  // "DDS "
constexpr std::int32_t kHeaderSize = 124;       // the header after the magic
// DDSD_CAPS | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT: the flags our containers have always
// been unpacked with (no DDSD_WIDTH), kept so that unpacked textures stay byte-identical.
constexpr std::int32_t kFlagsValue = 0x100B;
constexpr std::int32_t kPixelFormatSizeValue = 32;
constexpr std::int32_t kPixelFormatFourCC = 4;    // DDPF_FOURCC
constexpr std::int32_t kFourCCDxt5 = 0x35545844;  // "DXT5", whatever the payload holds
}  // namespace

std::array<unsigned char, kDdsHeaderSize> MakeDdsHeader(std::int32_t width, std::int32_t height) {
  std::array<unsigned char, kDdsHeaderSize> header{};
  WriteInt32LE(&header[kMagic], kMagicDds);
  WriteInt32LE(&header[kSize], kHeaderSize);
  WriteInt32LE(&header[kFlags], kFlagsValue);
  WriteInt32LE(&header[kHeight], height);
  WriteInt32LE(&header[kWidth], width);
  WriteInt32LE(&header[kPixelFormatSize], kPixelFormatSizeValue);
  WriteInt32LE(&header[kPixelFormatFlags], kPixelFormatFourCC);
  WriteInt32LE(&header[kFourCC], kFourCCDxt5);
  return header;
}

}  // namespace quib
