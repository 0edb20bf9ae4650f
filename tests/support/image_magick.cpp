/*
 * Starts Debian's convert as a child process through RunProgram and turns its raw RGBA output into
 * pixels. RunImageMagick and ImageMagickPixels report a failed run by throwing, while
 * DecodeDdsWithImageMagick records a test failure and returns an empty picture. WhyNoImageMagick
 * is for asking beforehand, since the others start the program without looking for it.
 */
#include "support/image_magick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "formats/little_endian.h"
#include "platform/path_text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quib::test {

namespace {

constexpr const char* kConvert = "/usr/bin/convert";  // Debian's

// The caller ensures that four bytes lie at this place; nothing is checked here.
std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(
      ReadInt32LE(reinterpret_cast<const unsigned char*>(bytes.data()) + at));
}

void SetLe32At(std::string& bytes, std::size_t at, std::uint32_t value) {
  WriteInt32LE(reinterpret_cast<unsigned char*>(bytes.data()) + at,
               static_cast<std::int32_t>(value));
}

}  // namespace

std::optional<std::string> WhyNoImageMagick() {
#ifdef _WIN32
  return "ImageMagick is Linux's: under Wine its convert would run detached, without a process to "
         "wait for";
#else
  std::error_code error;
  // With an error code, a lookup that fails counts as absent instead of throwing.
  if (std::filesystem::exists(kConvert, error)) return std::nullopt;
  return std::string("ImageMagick's convert is not at ") + kConvert + " (package imagemagick)";
#endif
}

void RunImageMagick(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {kConvert};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const ProgramResult result = RunProgram(command);
  if (result.status != 0) {
    throw std::runtime_error("convert failed (status " + std::to_string(result.status) +
                             "): " + result.err);
  }
}

std::vector<unsigned char> ImageMagickPixels(const std::filesystem::path& file) {
  std::filesystem::path decoded = file;
  // += appends to the name without a separator: a.png is decoded to a.png.imagemagick.rgba in the
  // same folder, which must therefore be writable.
  decoded += ".imagemagick.rgba";
  RunImageMagick({platform::PathText(file), "-depth", "8", "rgba:" + platform::PathText(decoded)});
  const std::string bytes = ReadFile(decoded);
  std::filesystem::remove(decoded);
  return {bytes.begin(), bytes.end()};
}

RgbaPicture DecodeDdsWithImageMagick(const std::filesystem::path& dds) {
  std::string bytes = ReadFile(dds);
  if (bytes.size() < 128) {
    ADD_FAILURE() << dds << " holds no DDS header";
    return {};
  }
  // The header's fields: flags at 8, height at 12, width at 16, linear size at 20, caps at 108.
  constexpr std::uint32_t kCapsHeightWidthPixelFormatLinearSize = 0x81007;
  constexpr std::uint32_t kTextureCaps = 0x1000;
  SetLe32At(bytes, 8, kCapsHeightWidthPixelFormatLinearSize);
  // All the bytes after the header, smaller levels included: a 144-byte file gives 16.
  SetLe32At(bytes, 20, static_cast<std::uint32_t>(bytes.size() - 128));
  SetLe32At(bytes, 108, kTextureCaps);
  const RgbaPicture layout{Le32At(bytes, 16), Le32At(bytes, 12), {}};
  TempFolder folder;
  WriteFile(folder / "copy.dds", bytes);
  const ProgramResult decoded = RunProgram(
      {kConvert, "dds:" + platform::PathText(folder / "copy.dds"), "-depth", "8", "rgba:-"});
  // The exit status alone does not show that exactly one level came out whole: a 4 x 4 picture
  // must give 64 bytes. Widening width first keeps the product from wrapping at 32 bits.
  if (decoded.status != 0 || decoded.out.size() != std::size_t{layout.width} * layout.height * 4) {
    ADD_FAILURE() << "ImageMagick could not decode " << dds << ": " << decoded.err;
    return {};
  }
  return {layout.width, layout.height,
          std::vector<unsigned char>(decoded.out.begin(), decoded.out.end())};
}

}  // namespace quib::test
