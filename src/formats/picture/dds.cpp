/*
 * Reads, writes and resizes DDS headers, and converts uncompressed 32-bit pixels to and from RGBA.
 * ReadDdsLayout turns a header into a layout, and the decoding, encoding and resizing functions
 * then work from that layout instead of the raw fields. Block-compressed payloads are handed to
 * the texture codec; masked pixels are handled here, one channel mask at a time. The row functions
 * assert an uncompressed layout, so callers must look at compressed first.
 */
#include "formats/picture/dds.h"

#include <algorithm>
#include <bit>
#include <string>

#include "errors/errors.h"
#include "formats/little_endian.h"
#include "formats/messages.h"

namespace quib {

namespace {

// Offsets within the header, the 4-byte magic included.
constexpr std::size_t kMagic = 0, kSize = 4, kFlags = 8, kHeight = 12, kWidth = 16;
constexpr std::size_t kPitchOrLinearSize = 20, kMipCount = 28;
constexpr std::size_t kPixelFormatSize = 76, kPixelFormatFlags = 80, kFourCC = 84, kBitCount = 88;
constexpr std::size_t kMasks = 92;  // red, green, blue, alpha

constexpr std::uint32_t kMagicDds = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;       // the header after the magic
// DDSD_CAPS | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT: the flags our containers have always
// been unpacked with (no DDSD_WIDTH), kept so that unpacked textures stay byte-identical.
constexpr std::uint32_t kFlagsValue = 0x100B;
// DDSD_MIPMAPCOUNT: the header counts the levels.
constexpr std::uint32_t kMipCountFlag = 0x20000;
constexpr std::uint32_t kPixelFormatSizeValue = 32;
// The pixel format's flags: DDPF_ALPHAPIXELS, DDPF_FOURCC, DDPF_RGB.
constexpr std::uint32_t kAlphaPixels = 0x1, kFourCCFlag = 0x4, kRgb = 0x40;
constexpr std::uint32_t kFourCCDxt1 = 0x31545844, kFourCCDxt3 = 0x33545844;
constexpr std::uint32_t kFourCCDxt5 = 0x35545844;

std::uint32_t Word(std::span<const unsigned char, kDdsHeaderSize> header, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadInt32LE(&header[offset]));
}

// The code's lowest byte is its first character, so 0x31545844 reads "DXT1". Bytes outside
// printable ASCII become '?', which keeps the message readable for an arbitrary code.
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
  // An absent channel has to leave here: countr_zero(0) is 32, too far to shift a 32-bit value,
  // and the largest value would be 0, a division by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t largest = mask >> shift;
  // Rounds down: with mask 0xF800 the shift is 11 and the largest value 31, so a stored 16 becomes
  // 16 * 255 / 31 = 131.
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / largest);
}

// An 8-bit channel in a mask's bits, rounded to the nearest of its values.
std::uint32_t MaskedChannel(unsigned char value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t largest = mask >> shift;
  // Adding 127 before the division rounds to the nearest value: 131 under a 5-bit mask gives (131
  // * 31 + 127) / 255 = 16, the value that Channel widens to 131. The shift binds tighter than the
  // &, so the mask is applied to the shifted value.
  return static_cast<std::uint32_t>((value * largest + 127) / 255) << shift & mask;
}

void DecodeMaskedPixel(const DdsTextureLayout& layout, const unsigned char* stored,
                       unsigned char* rgba) {
  const auto pixel = static_cast<std::uint32_t>(ReadInt32LE(stored));
  for (std::size_t c = 0; c < 3; ++c) rgba[c] = Channel(pixel, layout.masks[c]);
  // Without an alpha mask the pixel is opaque, where Channel alone would give 0.
  rgba[3] = layout.masks[3] ? Channel(pixel, layout.masks[3]) : 255;
}

}  // namespace

std::array<unsigned char, kDdsHeaderSize> MakeDdsHeader(std::int32_t width, std::int32_t height) {
  // Zeroed first, so the fields not put below, such as the pitch and the count of levels, are 0 in
  // the file.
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

std::uint64_t DdsTextureLayout::PayloadLength() const { return LevelLength(width, height); }

std::uint64_t DdsTextureLayout::LevelLength(std::uint32_t level_width,
                                            std::uint32_t level_height) const {
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
  return compressed ? BlockPayloadLength(level_width, level_height, blocks)
                    : std::uint64_t{level_width} * level_height * 4;
}

std::string DdsTextureLayout::FormatName() const {
  if (!compressed) return masks[3] ? "32-bit RGBA" : "32-bit RGB";
  switch (blocks) {
    case BlockFormat::kDxt1:
      return "DXT1";
    case BlockFormat::kDxt3:
      return "DXT3";
    case BlockFormat::kDxt5:
      break;
  }
  return "DXT5";
}

DdsTextureLayout ReadDdsLayout(std::span<const unsigned char, kDdsHeaderSize> header) {
  if (Word(header, kMagic) != kMagicDds) throw Exception(kInvalidDds);
  DdsTextureLayout layout;
  layout.width = Word(header, kWidth);
  layout.height = Word(header, kHeight);
  const std::uint32_t flags = Word(header, kPixelFormatFlags);
  // Tested before the RGB flag, so a header that sets both is read as compressed, and its masks
  // are ignored.
  if (flags & kFourCCFlag) {
    const std::uint32_t code = Word(header, kFourCC);
    if (code == kFourCCDxt1) {
      layout.blocks = BlockFormat::kDxt1;
    } else if (code == kFourCCDxt3) {
      // DXT5 needs no branch of its own, since a new layout already starts as compressed DXT5; the
      // last test only turns away the other codes.
      layout.blocks = BlockFormat::kDxt3;
    } else if (code != kFourCCDxt5) {
      throw Exception(UnsupportedDdsFormatMessage(FourCCText(code)));
    }
  } else if ((flags & kRgb) && Word(header, kBitCount) == 32) {
    layout.compressed = false;
    for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = Word(header, kMasks + 4 * i);
    // The mask field counts only when the flags announce alpha; otherwise whatever it holds is
    // ignored and the pixels read as opaque.
    layout.masks[3] = (flags & kAlphaPixels) ? Word(header, kMasks + 12) : 0;
  } else {
    throw Exception(UnsupportedDdsFormatMessage());
  }
  if (Word(header, kFlags) & kMipCountFlag) layout.mip_count = Word(header, kMipCount);
  return layout;
}

RgbaPicture DecodeDdsPayload(const DdsTextureLayout& layout,
                             std::span<const unsigned char> payload) {
  if (layout.compressed) {
    return DecodeTexturePayload(payload, layout.width, layout.height, layout.blocks);
  }
  // The sides and the payload's length are checked before the picture is allocated, and first()
  // below needs a payload at least that long.
  CheckTextureSides(layout.width, layout.height);
  CheckPayloadLength(payload.size(), layout.PayloadLength(), layout.width, layout.height);
  RgbaPicture picture{layout.width, layout.height,
                      std::vector<unsigned char>(layout.PayloadLength())};
  // Rows are stored without padding, so the whole level can be decoded as one long row. Bytes
  // after it, such as smaller levels, are left unread.
  DecodeMaskedRow(layout, payload.first(picture.pixels.size()), picture.pixels);
  return picture;
}

void DecodeMaskedRow(const DdsTextureLayout& layout, std::span<const unsigned char> row,
                     std::span<unsigned char> rgba) {
  QUIB_ASSERT(!layout.compressed && rgba.size() == row.size() && row.size() % 4 == 0);
  for (std::size_t i = 0; i < row.size(); i += 4) DecodeMaskedPixel(layout, &row[i], &rgba[i]);
}

void EncodeMaskedRow(const DdsTextureLayout& layout, std::span<const unsigned char> rgba,
                     std::span<const unsigned char> earlier, std::span<unsigned char> row) {
  QUIB_ASSERT(!layout.compressed && row.size() == rgba.size() && row.size() % 4 == 0 &&
              earlier.size() <= row.size() && earlier.size() % 4 == 0);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    // Pixels beyond the end of a narrower earlier row have nothing to keep and are encoded afresh.
    if (i < earlier.size()) {
      unsigned char decoded[4];
      DecodeMaskedPixel(layout, &earlier[i], decoded);
      // Compares decoded colours, not stored bits, so an unchanged pixel keeps even the bits
      // outside the masks. Without an alpha mask the decoded alpha is 255, so a pixel given any
      // other alpha is encoded again, and its alpha is dropped.
      if (std::equal(decoded, decoded + 4, &rgba[i])) {
        std::copy_n(&earlier[i], 4, &row[i]);
        continue;
      }
    }
    std::uint32_t pixel = 0;
    for (std::size_t c = 0; c < 4; ++c) pixel |= MaskedChannel(rgba[i + c], layout.masks[c]);
    WriteInt32LE(&row[i], static_cast<std::int32_t>(pixel));
  }
}

std::array<unsigned char, kDdsHeaderSize> ResizedDdsHeader(
    std::span<const unsigned char, kDdsHeaderSize> header, const DdsTextureLayout& old,
    std::uint32_t width, std::uint32_t height, std::uint32_t levels) {
  std::array<unsigned char, kDdsHeaderSize> resized{};
  std::copy(header.begin(), header.end(), resized.begin());
  const auto put = [&resized](std::size_t offset, std::uint64_t word) {
    WriteInt32LE(&resized[offset], static_cast<std::int32_t>(static_cast<std::uint32_t>(word)));
  };
  put(kWidth, width);
  put(kHeight, height);
  // Without the flag the field is not a count, so its bytes stay as copied.
  if (Word(header, kFlags) & kMipCountFlag) put(kMipCount, levels);
  // Writers put the largest level's bytes here, or a row's (of pixels, or of blocks).
  DdsTextureLayout grown = old;
  grown.width = width;
  grown.height = height;
  const auto row_bytes = [](const DdsTextureLayout& layout) {
    return layout.compressed ? BlockRowBytes(layout.width, layout.blocks)
                             : std::uint64_t{layout.width} * 4;
  };
  const std::uint32_t stated = Word(header, kPitchOrLinearSize);
  // The old value tells which meaning the writer used. For 64 x 64 pixels of 32 bits, 16384 is the
  // level and 256 a row; grown to 128 x 128 they become 65536 and 512. When both meanings match,
  // as at height 1, the level's size wins. A value that matches neither is kept.
  if (stated != 0 && stated == old.PayloadLength()) {
    put(kPitchOrLinearSize, grown.PayloadLength());
  } else if (stated != 0 && stated == row_bytes(old)) {
    put(kPitchOrLinearSize, row_bytes(grown));
  }
  return resized;
}

}  // namespace quib
