#include "ui/qt/dropped_files.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace quib::ui {
namespace {

bool NamesThisMachine(const QString& host) {
  // Most file managers leave the host out; the drag-and-drop protocol of X11 asks for it.
  return host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<std::filesystem::path> LocalFilePath(const QUrl& url) {
  if (!url.isLocalFile() || !NamesThisMachine(url.host())) return std::nullopt;
  // QUrl::toLocalFile() would decode the bytes as UTF-8 and lose those that are not.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (bytes.isEmpty()) return std::nullopt;
  return std::filesystem::path(bytes.toStdString());
}

std::optional<GivenFiles> SortDroppedFiles(const QMimeData& data) {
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

}  // namespace quib::ui
