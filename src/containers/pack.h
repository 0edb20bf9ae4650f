#pragma once

#include <filesystem>
#include <optional>

#include "containers/texture_picture.h"
#include "files/output_file.h"
#include "formats/container/container.h"

namespace quib {

// Packs the texture NAME.dds (whatever its extension) and the descriptor NAME.xml beside
// it into the container NAME.quib. The texture's first 128 bytes, its DDS header, are dropped
// unread; the rest becomes the container's payload. The container replaces an existing file only
// once it is complete, so a failure leaves the earlier file as it was.
void PackFile(const std::filesystem::path& texture);

// The same, with NAME.quib written into output_folder; NAME.xml is still read beside the texture.
void PackFile(const std::filesystem::path& texture, const std::filesystem::path& output_folder);

// Refuses a picture to be packed whose size is not the descriptor's dds scaleW x scaleH.
void CheckPictureSize(std::uint32_t width, std::uint32_t height, const TextureChunk& texture);

struct PackOptions {
  std::optional<std::filesystem::path> output_folder;  // for NAME.quib
  // The texture is the picture NAME.png, any PNG file, instead of a texture: it is compressed to
  // DXT5 as it is read (EncodePictureAsDxt5), and the payload is what a .dds of it would hold
  // after its header. Its width and height must equal the descriptor's dds scaleW and scaleH,
  // which are checked before its pixels are read. The texture it replaces (NAME.dds beside it, or
  // the container NAME.quib when that changed last) lends every block whose pixels are unchanged.
  bool picture = false;
  // Told the picture's rows compressed, for a picture.
  ProgressReport progress;
  ExistingTarget existing = ExistingTarget::kReplace;
};
void PackFile(const std::filesystem::path& texture, const PackOptions& options);

}  // namespace quib
