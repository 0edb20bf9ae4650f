#pragma once

#include <filesystem>

namespace quib {

// Turns the container NAME.quib into the descriptor NAME.xml and the texture NAME.dds beside it.
// The container is read and checked up to its texture chunk before anything is written; then
// NAME.xml is put in place, complete, and NAME.dds after it. Each output replaces an existing
// file only once it is complete, so a failure leaves the earlier file as it was.
void UnpackFile(const std::filesystem::path& FileName);

// The same, with NAME.xml and NAME.dds written into OutputFolder instead of beside the container.
void UnpackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder);

}  // namespace quib
