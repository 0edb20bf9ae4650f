#pragma once

#include <filesystem>

namespace quib {

// Turns the container NAME.quib into the descriptor NAME.xml and the texture NAME.dds beside it.
// The container is read and checked up to its texture chunk before anything is written; then
// NAME.xml is put in place, complete, and NAME.dds after it. Each output replaces an existing
// file only once it is complete, so a failure leaves the earlier file as it was.
void UnpackFile(const std::filesystem::path& FileName);

}  // namespace quib
