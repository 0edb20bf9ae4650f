#include "support/image_magick.h"

#include <stdexcept>

#include "platform/path_text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quib::test {

namespace {

constexpr const char* kConvert = "/usr/bin/convert";  // Debian's

}  // namespace

std::optional<std::string> WhyNoImageMagick() {
#ifdef _WIN32
  return "ImageMagick is Linux's: under Wine its convert would run detached, without a process to "
         "wait for";
#else
  std::error_code error;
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
  decoded += ".imagemagick.rgba";
  RunImageMagick({platform::PathText(file), "-depth", "8", "rgba:" + platform::PathText(decoded)});
  const std::string bytes = ReadFile(decoded);
  std::filesystem::remove(decoded);
  return {bytes.begin(), bytes.end()};
}

}  // namespace quib::test
