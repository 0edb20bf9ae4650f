/*
 * Looks for convert and decodes a DXT file with it: the file is read into memory, three header
 * fields are overwritten, and the patched copy goes through convert, whose standard output becomes
 * the picture. The file passed in is left as it was.
 */
#include "support/imagemagick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quib::test {

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
  // Each char goes through unsigned char first: where char is signed, a byte such as 0xF0 would
  // otherwise fill the higher bits with ones.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void SetLe32At(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

bool HasImageMagick() {
#ifdef _WIN32
  return false;
#else
  return std::filesystem::exists(kConvert);
#endif
}

RgbaPicture DecodeDdsWithImageMagick(const std::filesystem::path& dds) {
  std::string bytes = ReadFile(dds);
  // The reads and writes below reach up to byte 111, and the linear size subtracts 128, which
  // would wrap for a shorter file.
  if (bytes.size() < 128) {
    ADD_FAILURE() << dds << " holds no DDS header";
    return {};
  }
  // The header's fields: flags at 8, height at 12, width at 16, linear size at 20, caps at 108.
  constexpr std::uint32_t kCapsHeightWidthPixelFormatLinearSize = 0x81007;
  constexpr std::uint32_t kTextureCaps = 0x1000;
  SetLe32At(bytes, 8, kCapsHeightWidthPixelFormatLinearSize);
  SetLe32At(bytes, 20, static_cast<std::uint32_t>(bytes.size() - 128));
  SetLe32At(bytes, 108, kTextureCaps);
  // Height is stored before width, so the offsets run backwards here; the patching above touches
  // neither field.
  const RgbaPicture layout{Le32At(bytes, 16), Le32At(bytes, 12), {}};
  TempFolder folder;
  WriteFile(folder / "copy.dds", bytes);
  const ProgramResult decoded =
      RunProgram({kConvert, "dds:" + (folder / "copy.dds").string(), "-depth", "8", "rgba:-"});
  // Raw RGBA carries no dimensions, so its length is held against the header's: 8 x 4 must give
  // 128 bytes.
  if (decoded.status != 0 || decoded.out.size() != std::size_t{layout.width} * layout.height * 4) {
    ADD_FAILURE() << "ImageMagick could not decode " << dds << ": " << decoded.err;
    return {};
  }
  return {layout.width, layout.height,
          std::vector<unsigned char>(decoded.out.begin(), decoded.out.end())};
}

}  // namespace quib::test
