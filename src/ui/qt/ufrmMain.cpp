#include "ui/qt/ufrmMain.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <filesystem>

#include "ui/batch_commands.h"
#include "ui/qt/application.h"
#include "ui/qt/desktop_placement.h"
#include "ui/qt/dropped_files.h"
#include "ui/qt/event_dispatch.h"
#include "ui/qt/qt_open_file_dialog.h"
#include "ui/qt/queued_input.h"
#include "ui/qt/window_font.h"

namespace quib::ui {
namespace {

// The layout, in pixels at 96 pixels per inch.
constexpr QSize kClientSize(335, 152);
constexpr QRect kQuibToDdsGeometry(48, 24, 233, 25);
constexpr QRect kDdsToQuibGeometry(48, 80, 233, 25);
constexpr QRect kProgressBarGeometry(48, 117, 233, 17);
constexpr int kProgressMaximumBeforeFirstBatch = 100;

// The files of a drop the window can take, or nothing. Only a copy is ever taken: a drop taken as
// a move would have the file manager delete the files it dragged.
std::optional<GivenFiles> FilesToTake(const QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction) || event.mimeData() == nullptr) return {};
  return SortDroppedFiles(*event.mimeData());
}

}  // namespace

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

void TForm1::OpenFiles(const std::vector<std::filesystem::path>& files) {
  if (files.empty() || IsBusy()) return;
  TakeFiles(SortFiles(files));
}

void TForm1::TakeFiles(GivenFiles files) {
  pending_drop_ = std::move(files);
  SetButtonsEnabled(false);
  QMetaObject::invokeMethod(
      this, [this] { DispatchEvent([this] { RunDroppedFiles(); }); }, Qt::QueuedConnection);
}

void TForm1::btnQuibToDdsClick() { RunBatchCommand(kUnpackCommand, *OpenDialog, *this); }

void TForm1::btnDdsToQuibClick() { RunBatchCommand(kPackCommand, *OpenDialog, *this); }

void TForm1::SetButtonsEnabled(bool Value) {
  btnQuibToDds->setEnabled(Value);
  btnDdsToQuib->setEnabled(Value);
}

void TForm1::SetProgressMaximum(int maximum) { ProgressBar->setMaximum(maximum); }

void TForm1::SetProgressPosition(int position) {
  ProgressBar->setValue(position);
  // The event loop waits until the batch is over, so each step is painted here.
  ProgressBar->repaint();
}

void TForm1::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painted at once, with the locked buttons, for the same reason.
    repaint();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::DiscardPendingInput() { DiscardQueuedInput(); }

void TForm1::RunDroppedFiles() {
  if (!pending_drop_) return;
  const GivenFiles drop = std::move(*pending_drop_);
  pending_drop_.reset();
  SetButtonsEnabled(true);
  Application* application = Application::Instance();
  Q_ASSERT_X(application != nullptr, "RunDroppedFiles", "the window needs quib::ui::Application");
  if (application != nullptr) RunGivenFiles(drop, *this, application->Box());
}

// The buttons are locked exactly while a batch runs or a taken drop waits for its turn.
bool TForm1::IsBusy() const { return !btnQuibToDds->isEnabled() || pending_drop_.has_value(); }

}  // namespace quib::ui
