#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

class QMimeData;
class QUrl;

namespace quib::ui {

// A file dropped on the window and what becomes of it.
struct DroppedFile {
  enum class Conversion { kUnpack, kPack };
  std::filesystem::path path;
  Conversion conversion;
};

// What one drop of files holds, sorted into what the window can convert (in the order dropped)
// and the names of the files and folders it cannot take.
struct DroppedFiles {
  std::vector<DroppedFile> convertible;
  QStringList refused;
};

// The path of a file URL on this machine, byte for byte as the URL gives it, so names that are not
// UTF-8 survive. Nothing for other schemes or for a file URL that names another host.
std::optional<std::filesystem::path> LocalFilePath(const QUrl& url);

// Sorts files given to the window: .quib files are unpacked and .dds files packed, the extension
// in any letter case, as the file dialog's filters match it; anything else is refused.
DroppedFiles SortFiles(const std::vector<std::filesystem::path>& paths);

// Sorts a drop as SortFiles does. Nothing when the drop is not made of local files only.
std::optional<DroppedFiles> SortDroppedFiles(const QMimeData& data);

// The text of the box that turns down a drop holding files the window cannot convert.
QString RefusedDropMessage(const QStringList& refused);

}  // namespace quib::ui
