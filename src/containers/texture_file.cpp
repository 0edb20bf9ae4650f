/*
 * Converts one file between a DDS texture and a PNG picture, with the direction taken from the
 * input's extension alone. Input and output are opened once, then passed to one of two helpers
 * that stream the pixels across. Commit comes after the helper returns, so an exception on the way
 * skips it and the target keeps its earlier content.
 */
#include "containers/texture_file.h"

#include <algorithm>
#include <string>

#include "containers/dds_file.h"
#include "containers/texture_picture.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/sibling_path.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

// The texture's blocks go to output, which replaces the texture at target.
void PictureToTexture(InputFile& input, OutputFile& output, const std::filesystem::path& target,
                      const ProgressReport& progress) {
  const ByteReader read = [&input](unsigned char* data, std::size_t count) {
    return input.Read(data, count);
  };
  PngReader picture(read, input.Size());
  CheckTextureSides(picture.Width(), picture.Height());
  const auto header = MakeDdsHeader(static_cast<std::int32_t>(picture.Width()),
                                    static_cast<std::int32_t>(picture.Height()));
  output.Write(header.data(), header.size());
  // The lender is the file at target itself, still the earlier texture because output is not
  // committed yet. EncodePictureAsDxt5 closes it before returning, so this handle on target is
  // gone when Commit runs.
  EncodePictureAsDxt5(
      picture, FindTextureToLend(target, picture.Width(), picture.Height()),
      [&output](const unsigned char* data, std::size_t count) { output.Write(data, count); },
      progress);
}

// The largest level only, read a row of blocks at a time.
void TextureToPicture(InputFile& input, OutputFile& output) {
  // Must come first: it leaves input at the payload, where WriteTextureAsPng starts reading.
  const DdsTextureLayout layout = ReadDdsFileHeader(input).layout;
  WriteTextureAsPng(input, layout, [&output](const unsigned char* data, std::size_t count) {
    output.Write(data, count);
  });
}

}  // namespace

bool IsPictureFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Folds A to Z only, whatever the locale: .PNG becomes .png. A file named just .png has no
  // extension for std::filesystem, so it counts as a texture.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension == ".png";
}

void ConvertTextureFile(const std::filesystem::path& texture_or_picture,
                        const std::optional<std::filesystem::path>& output_folder,
                        const ProgressReport& progress, ExistingTarget existing) {
  ReportingOutOfMemory([&] {
    const bool picture = IsPictureFile(texture_or_picture);
    const char* extension = picture ? ".dds" : ".png";
    const std::filesystem::path target =
        output_folder ? SiblingPathIn(*output_folder, texture_or_picture, extension)
                      : SiblingPath(texture_or_picture, extension);
    InputFile input(texture_or_picture);
    OutputFile output(target, {&input}, existing);
    if (picture) {
      PictureToTexture(input, output, target, progress);
    } else {
      TextureToPicture(input, output);
    }
    output.Commit();
  });
}

}  // namespace quib
