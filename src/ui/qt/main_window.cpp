#include "ui/qt/main_window.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSysInfo>
#include <QUrl>

#include "ui/batch_commands.h"
#include "ui/form_layout.h"
#include "ui/qt/application.h"
#include "ui/qt/dialogs.h"

namespace quib::ui {
namespace {

QRect ToQRect(const Bounds& bounds) {
  return {bounds.left, bounds.top, bounds.width, bounds.height};
}

// The layout's font where it is installed, else the desktop's own sans serif at its size.
QFont WindowFont() {
  const QString family = QString::fromLatin1(kFontFamily);
  // families() lists installed fonts only; a QFont would quietly take an alias for a missing one.
  QFont font = QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                   ? QFont(family)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kFontPoints);
  return font;
}

// The rectangle that spans all screens.
Bounds VirtualDesktop() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  return {desktop.left(), desktop.top(), desktop.width(), desktop.height()};
}

bool NamesThisMachine(const QString& host) {
  // Most file managers leave the host out; the drag-and-drop protocol of X11 asks for it.
  return host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The path of a file URL on this machine, byte for byte as the URL gives it, so names that are not
// UTF-8 survive. Nothing for other schemes or for a file URL that names another host.
std::optional<std::filesystem::path> LocalFilePath(const QUrl& url) {
  if (!url.isLocalFile() || !NamesThisMachine(url.host())) return std::nullopt;
  // QUrl::toLocalFile() would decode the bytes as UTF-8 and lose those that are not.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (bytes.isEmpty()) return std::nullopt;
  return std::filesystem::path(bytes.toStdString());
}

// Sorts a drop as SortFiles does. Nothing when the drop is not made of local files only.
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

// The files of a drop the window can take, or nothing. Only a copy is ever taken: a drop taken as
// a move would have the file manager delete the files it dragged.
std::optional<GivenFiles> FilesToTake(const QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction) || event.mimeData() == nullptr) return {};
  return SortDroppedFiles(*event.mimeData());
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<OpenFileDialog> dialog)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      unpack_button_(new QPushButton(QString::fromLatin1(kUnpackButtonCaption), this)),
      pack_button_(new QPushButton(QString::fromLatin1(kPackButtonCaption), this)),
      open_dialog_(dialog ? std::move(dialog) : std::make_unique<QtOpenFileDialog>(this)),
      progress_bar_(new QProgressBar(this)) {
  setObjectName(QString::fromLatin1(kFormName));
  setAcceptDrops(true);
  setWindowTitle(QString::fromLatin1(kWindowCaption));
  setFont(WindowFont());
  setFixedSize(kClientSize.width, kClientSize.height);

  unpack_button_->setObjectName(QString::fromLatin1(kUnpackButtonName));
  pack_button_->setObjectName(QString::fromLatin1(kPackButtonName));
  progress_bar_->setObjectName(QString::fromLatin1(kProgressBarName));
  unpack_button_->setGeometry(ToQRect(kUnpackButtonBounds));
  pack_button_->setGeometry(ToQRect(kPackButtonBounds));
  progress_bar_->setGeometry(ToQRect(kProgressBarBounds));

  // Outside a dialog a push button ignores Enter unless it is an auto-default button.
  unpack_button_->setAutoDefault(true);
  pack_button_->setAutoDefault(true);
  setTabOrder(unpack_button_, pack_button_);
  unpack_button_->setFocus();

  progress_bar_->setOrientation(Qt::Horizontal);
  progress_bar_->setRange(0, kProgressMaximumBeforeFirstBatch);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  progress_bar_->setFocusPolicy(Qt::NoFocus);

  connect(unpack_button_, &QPushButton::clicked, this,
          [this] { DispatchEvent([this] { OnUnpackClicked(); }); });
  connect(pack_button_, &QPushButton::clicked, this,
          [this] { DispatchEvent([this] { OnPackClicked(); }); });
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event) {
  // The show event comes before the window is mapped, so it appears in its place at once. A
  // window manager that adds its frame only after mapping makes the frame size known only then.
  if (!placed_on_desktop_ && !event->spontaneous()) {
    placed_on_desktop_ = true;
    const QSize frame = frameGeometry().size();
    const Point position =
        DesktopCentredPosition(VirtualDesktop(), {frame.width(), frame.height()});
    move(position.x, position.y);
  }
  QWidget::showEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsBusy() && FilesToTake(*event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::optional<GivenFiles> drop;
  if (!IsBusy()) drop = FilesToTake(*event);
  if (!drop) {
    event->ignore();
    return;
  }
  // A drop with a file the window cannot take is turned down as a whole, for the file manager too.
  if (drop->refused.empty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
  TakeFiles(std::move(*drop));
}

void MainWindow::OpenFiles(const std::vector<std::filesystem::path>& files) {
  if (files.empty() || IsBusy()) return;
  TakeFiles(SortFiles(files));
}

void MainWindow::TakeFiles(GivenFiles files) {
  taken_files_ = std::move(files);
  SetButtonsEnabled(false);
  QMetaObject::invokeMethod(
      this, [this] { DispatchEvent([this] { RunTakenFiles(); }); }, Qt::QueuedConnection);
}

void MainWindow::OnUnpackClicked() { RunBatchCommand(kUnpackCommand, *open_dialog_, *this); }

void MainWindow::OnPackClicked() { RunBatchCommand(kPackCommand, *open_dialog_, *this); }

void MainWindow::SetButtonsEnabled(bool enabled) {
  unpack_button_->setEnabled(enabled);
  pack_button_->setEnabled(enabled);
}

void MainWindow::SetProgressMaximum(int maximum) { progress_bar_->setMaximum(maximum); }

void MainWindow::SetProgressPosition(int position) {
  progress_bar_->setValue(position);
  // The event loop waits until the batch is over, so each step is painted here.
  progress_bar_->repaint();
}

void MainWindow::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painted at once, with the locked buttons, for the same reason.
    repaint();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::DiscardPendingInput() { DiscardQueuedInput(); }

void MainWindow::RunTakenFiles() {
  if (!taken_files_) return;
  const GivenFiles files = std::move(*taken_files_);
  taken_files_.reset();
  SetButtonsEnabled(true);
  Application* application = Application::Instance();
  Q_ASSERT_X(application != nullptr, "RunTakenFiles", "the window needs quib::ui::Application");
  if (application != nullptr) RunGivenFiles(files, *this, application->Box());
}

// The buttons are locked exactly while a batch runs or taken files wait for their turn.
bool MainWindow::IsBusy() const { return !unpack_button_->isEnabled() || taken_files_.has_value(); }

}  // namespace quib::ui
