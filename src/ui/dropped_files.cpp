#include "ui/dropped_files.h"

#include <QFile>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <system_error>

namespace quib::ui {
namespace {

bool NamesThisMachine(const QString& host) {
  // Most file managers leave the host out; the drag-and-drop protocol of X11 asks for it.
  return host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

QString DisplayName(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::optional<DroppedFile::Conversion> ConversionFor(const std::filesystem::path& path) {
  // The extension runs from the file name's last dot, as for the sibling paths, so ".quib" has one.
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const QString extension = QString::fromLatin1(name.substr(dot));
  if (extension.compare(QStringLiteral(".quib"), Qt::CaseInsensitive) == 0)
    return DroppedFile::Conversion::kUnpack;
  if (extension.compare(QStringLiteral(".dds"), Qt::CaseInsensitive) == 0)
    return DroppedFile::Conversion::kPack;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> LocalFilePath(const QUrl& url) {
  if (!url.isLocalFile() || !NamesThisMachine(url.host())) return std::nullopt;
  // QUrl::toLocalFile() would decode the bytes as UTF-8 and lose those that are not.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (bytes.isEmpty()) return std::nullopt;
  return std::filesystem::path(bytes.toStdString());
}

std::optional<DroppedFiles> SortDroppedFiles(const QMimeData& data) {
  if (!data.hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty()) return std::nullopt;
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : urls) {
    const std::optional<std::filesystem::path> path = LocalFilePath(url);
    if (!path) return std::nullopt;
    paths.push_back(*path);
  }
  return SortFiles(paths);
}

DroppedFiles SortFiles(const std::vector<std::filesystem::path>& paths) {
  DroppedFiles sorted;
  for (const std::filesystem::path& path : paths) {
    // A name that does not exist is passed on, as from the dialog, and fails in its conversion.
    std::error_code ignored;
    const std::optional<DroppedFile::Conversion> conversion = ConversionFor(path);
    if (conversion && !std::filesystem::is_directory(path, ignored)) {
      sorted.convertible.push_back({path, *conversion});
    } else {
      sorted.refused.append(DisplayName(path));
    }
  }
  return sorted;
}

QString RefusedDropMessage(const QStringList& refused) {
  return QStringLiteral(
             "Nothing was converted. Only .quib and .dds files can be dropped here, "
             "and these are not:\n") +
         refused.join(QLatin1Char('\n'));
}

}  // namespace quib::ui
