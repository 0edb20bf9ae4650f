#include "ui/ufrmMain.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <filesystem>

#include "conversion/pack.h"
#include "conversion/unpack.h"
#include "ui/application.h"
#include "ui/desktop_placement.h"
#include "ui/event_dispatch.h"
#include "ui/qt_open_file_dialog.h"
#include "ui/scope_exit.h"
#include "ui/window_font.h"

namespace quib::ui {
namespace {

// The layout, in pixels at 96 pixels per inch.
constexpr QSize kClientSize(335, 152);
constexpr QRect kQuibToDdsGeometry(48, 24, 233, 25);
constexpr QRect kDdsToQuibGeometry(48, 80, 233, 25);
constexpr QRect kProgressBarGeometry(48, 117, 233, 17);
constexpr int kProgressStep = 1;
constexpr int kProgressMaximumBeforeFirstBatch = 100;

std::filesystem::path ToPath(const QString& file_name) {
  // File names are bytes on Linux; encodeName gives back the bytes the dialog read.
  return std::filesystem::path(QFile::encodeName(file_name).toStdString());
}

// The files of a drop the window can take, or nothing. Only a copy is ever taken: a drop taken as
// a move would have the file manager delete the files it dragged.
std::optional<DroppedFiles> FilesToTake(const QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction) || event.mimeData() == nullptr) return {};
  return SortDroppedFiles(*event.mimeData());
}

void Convert(const DroppedFile& file) {
  switch (file.conversion) {
    case DroppedFile::Conversion::kUnpack:
      quib::UnpackFile(file.path);
      return;
    case DroppedFile::Conversion::kPack:
      quib::PackFile(file.path);
      return;
  }
}

}  // namespace

const TForm1::BatchCommand TForm1::kUnpack{
    QStringLiteral("*.quib"), QStringLiteral("Quib files (*.quib)"), &TForm1::UnpackFile};
const TForm1::BatchCommand TForm1::kPack{QStringLiteral("*.dds"),
                                         QStringLiteral("DDS files (*.dds)"), &TForm1::PackFile};

TForm1::TForm1(std::unique_ptr<OpenFileDialog> dialog)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      btnQuibToDds(new QPushButton(QStringLiteral("QUIB -> DDS"), this)),
      btnDdsToQuib(new QPushButton(QStringLiteral("DDS -> QUIB"), this)),
      OpenDialog(dialog ? std::move(dialog) : std::make_unique<QtOpenFileDialog>(this)),
      ProgressBar(new QProgressBar(this)) {
  setObjectName(QStringLiteral("Form1"));
  setAcceptDrops(true);
  setWindowTitle(QStringLiteral("Quib converter"));
  setFont(WindowFont());
  setFixedSize(kClientSize);

  btnQuibToDds->setObjectName(QStringLiteral("btnQuibToDds"));
  btnDdsToQuib->setObjectName(QStringLiteral("btnDdsToQuib"));
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  btnQuibToDds->setGeometry(kQuibToDdsGeometry);
  btnDdsToQuib->setGeometry(kDdsToQuibGeometry);
  ProgressBar->setGeometry(kProgressBarGeometry);

  // Outside a dialog a push button ignores Enter unless it is an auto-default button.
  btnQuibToDds->setAutoDefault(true);
  btnDdsToQuib->setAutoDefault(true);
  setTabOrder(btnQuibToDds, btnDdsToQuib);
  btnQuibToDds->setFocus();

  ProgressBar->setOrientation(Qt::Horizontal);
  ProgressBar->setRange(0, kProgressMaximumBeforeFirstBatch);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  ProgressBar->setFocusPolicy(Qt::NoFocus);

  connect(btnQuibToDds, &QPushButton::clicked, this,
          [this] { DispatchEvent([this] { btnQuibToDdsClick(); }); });
  connect(btnDdsToQuib, &QPushButton::clicked, this,
          [this] { DispatchEvent([this] { btnDdsToQuibClick(); }); });
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
  // The show event comes before the window is mapped, so it appears in its place at once. A
  // window manager that adds its frame only after mapping makes the frame size known only then.
  if (!placed_on_desktop_ && !event->spontaneous()) {
    placed_on_desktop_ = true;
    move(DesktopCentredPosition(VirtualDesktop(), frameGeometry().size()));
  }
  QWidget::showEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsBusy() && FilesToTake(*event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  std::optional<DroppedFiles> drop;
  if (!IsBusy()) drop = FilesToTake(*event);
  if (!drop) {
    event->ignore();
    return;
  }
  // A drop with a file the window cannot take is turned down as a whole, for the file manager too.
  if (drop->refused.isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
  TakeFiles(std::move(*drop));
}

void TForm1::OpenFiles(const std::vector<std::filesystem::path>& files) {
  if (files.empty() || IsBusy()) return;
  TakeFiles(SortFiles(files));
}

void TForm1::TakeFiles(DroppedFiles files) {
  pending_drop_ = std::move(files);
  SetButtonsEnabled(false);
  QMetaObject::invokeMethod(
      this, [this] { DispatchEvent([this] { RunDroppedFiles(); }); }, Qt::QueuedConnection);
}

void TForm1::btnQuibToDdsClick() { RunBatch(kUnpack); }

void TForm1::btnDdsToQuibClick() { RunBatch(kPack); }

void TForm1::UnpackFile(const QString& FileName) { quib::UnpackFile(ToPath(FileName)); }

void TForm1::PackFile(const QString& FileName) { quib::PackFile(ToPath(FileName)); }

void TForm1::SetButtonsEnabled(bool Value) {
  btnQuibToDds->setEnabled(Value);
  btnDdsToQuib->setEnabled(Value);
}

void TForm1::RunBatch(const BatchCommand& command) {
  // Set on every click, so the dialog never opens with the other command's name or filter.
  OpenDialog->SetFileName(command.file_name);
  OpenDialog->SetFilter(command.filter);
  const std::optional<QStringList> files = OpenDialog->Execute();
  // An empty choice would leave the bar on a 0..0 range, which Qt draws as "busy" for good.
  if (!files || files->isEmpty()) return;

  RunFiles(static_cast<int>(files->size()), [&](int i) { (this->*command.convert)(files->at(i)); });
}

void TForm1::RunDroppedFiles() {
  if (!pending_drop_) return;
  const DroppedFiles drop = std::move(*pending_drop_);
  pending_drop_.reset();
  if (!drop.refused.isEmpty()) {
    SetButtonsEnabled(true);
    if (Application* application = Application::Instance())
      application->ShowMessage(QMessageBox::Warning, RefusedDropMessage(drop.refused));
    return;
  }
  RunFiles(static_cast<int>(drop.convertible.size()),
           [&](int i) { Convert(drop.convertible[static_cast<std::size_t>(i)]); });
}

void TForm1::RunFiles(int count, const std::function<void(int)>& convert_file) {
  batch_running_ = true;
  SetButtonsEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ScopeExit back_to_idle([this] {
    ProgressBar->setValue(0);
    QApplication::restoreOverrideCursor();
    SetButtonsEnabled(true);
    batch_running_ = false;
  });
  // The event loop waits until the batch is over, so the locked buttons are painted here.
  repaint();

  ProgressBar->setMaximum(count);
  ProgressBar->setValue(0);
  for (int i = 0; i < count; ++i) {
    convert_file(i);
    ProgressBar->setValue(ProgressBar->value() + kProgressStep);
    ProgressBar->repaint();
  }
}

bool TForm1::IsBusy() const { return batch_running_ || pending_drop_.has_value(); }

}  // namespace quib::ui
