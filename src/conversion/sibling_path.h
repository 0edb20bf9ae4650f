#pragma once

#include <filesystem>
#include <string_view>

namespace quib {

// The path of another file of the same font: same folder and base name, another extension.
// The extension is the file name's part from its last dot on; a dot in a folder name does not
// count, and a name without a dot gets the new extension appended. arial.big.quib -> arial.big.xml,
// "arial." -> arial.xml.
std::filesystem::path SiblingPath(const std::filesystem::path& path, std::string_view extension);

// The same name as SiblingPath gives, placed in another folder: where a conversion writes when
// its outputs are not to go beside its input.
std::filesystem::path SiblingPathIn(const std::filesystem::path& folder,
                                    const std::filesystem::path& path, std::string_view extension);

}  // namespace quib
