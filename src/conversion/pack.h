#pragma once

#include <filesystem>

namespace quib {

// Packs the texture NAME.dds (FileName, whatever its extension) and the descriptor NAME.xml beside
// it into the container NAME.quib. The texture's first 128 bytes, its DDS header, are dropped
// unread; the rest becomes the container's payload. The container replaces an existing file only
// once it is complete, so a failure leaves the earlier file as it was.
void PackFile(const std::filesystem::path& FileName);

// The same, with NAME.quib written into OutputFolder; NAME.xml is still read beside the texture.
void PackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder);

}  // namespace quib
