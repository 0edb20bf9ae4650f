#pragma once

#include <filesystem>

namespace quib {

// Whether file exists and was changed after other, or other is missing: of two forms of one
// thing, the one a user edited last.
bool ChangedAfter(const std::filesystem::path& file, const std::filesystem::path& other);

}  // namespace quib
