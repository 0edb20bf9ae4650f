#pragma once

#include <filesystem>
#include <initializer_list>

#include "conversion/output_file.h"
#include "formats/picture/png_picture.h"

namespace quib {

class InputFile;

// Writes the picture as a PNG file at target, which it replaces only once complete (OutputFile):
// on any failure nothing is written and a file there is left as it was. Throws as OutputFile
// does, EFCreateError when target is one of inputs.
void WritePictureFile(const RgbaPicture& picture, const std::filesystem::path& target,
                      std::initializer_list<const InputFile*> inputs, ExistingTarget existing);

}  // namespace quib
