#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "ui/given_files.h"

class QMimeData;
class QUrl;

namespace quib::ui {

// The path of a file URL on this machine, byte for byte as the URL gives it, so names that are not
// UTF-8 survive. Nothing for other schemes or for a file URL that names another host.
std::optional<std::filesystem::path> LocalFilePath(const QUrl& url);

// Sorts a drop as SortFiles does. Nothing when the drop is not made of local files only.
std::optional<GivenFiles> SortDroppedFiles(const QMimeData& data);

}  // namespace quib::ui
