#pragma once

#include <filesystem>
#include <optional>

#include "files/output_file.h"

namespace quib {

// Turns the container NAME.quib into the descriptor NAME.xml and the texture NAME.dds beside it.
// The container is read and checked up to its texture chunk before anything is written; then
// both outputs are written to temporary files, and only when both are complete are they put in
// place, NAME.xml and then NAME.dds. A failure leaves both earlier files as they were.
void UnpackFile(const std::filesystem::path& container);

// The same, with NAME.xml and NAME.dds written into output_folder instead of beside the container.
void UnpackFile(const std::filesystem::path& container, const std::filesystem::path& output_folder);

struct UnpackOptions {
  std::optional<std::filesystem::path> output_folder;  // instead of beside the container
  // NAME.png too: the texture decoded from DXT5 to 8-bit RGBA at the texture chunk's width and
  // height, for an editor. Written with the other two, all three or none.
  bool picture = false;
  ExistingTarget existing = ExistingTarget::kReplace;
};
void UnpackFile(const std::filesystem::path& container, const UnpackOptions& options);

}  // namespace quib
