#pragma once

#include <filesystem>
#include <optional>

#include "containers/texture_picture.h"
#include "files/output_file.h"

namespace quib {

// Whether a texture file converts to a picture, or a picture to a texture: a file named *.png in
// any letter case is a picture, anything else is read as a DDS texture.
bool IsPictureFile(const std::filesystem::path& path);

// Converts a texture alone, without a descriptor or a container: NAME.dds (DXT1, DXT3, DXT5 or
// 32-bit RGBA, by its header) becomes the picture NAME.png, and NAME.png becomes the texture
// NAME.dds, DXT5 with the header unpacking writes (EncodePictureAsDxt5), so packing it gives what
// pack --png gives for the picture; an existing NAME.dds of its size lends its unchanged blocks.
// The output goes beside the input, or into output_folder, and replaces an existing file only
// once it is complete (or, with ExistingTarget::kKeep, never). progress is told the picture's rows
// compressed.
void ConvertTextureFile(const std::filesystem::path& texture_or_picture,
                        const std::optional<std::filesystem::path>& output_folder = std::nullopt,
                        const ProgressReport& progress = {},
                        ExistingTarget existing = ExistingTarget::kReplace);

}  // namespace quib
