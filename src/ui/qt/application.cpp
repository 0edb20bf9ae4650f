#include "ui/qt/application.h"

#include <QIcon>
#include <QWidget>

#include "ui/qt/qt_message_box.h"

// The icons live in a static library, whose resources are registered only on request. This must
// stand outside any namespace.
static void RegisterIconResources() { Q_INIT_RESOURCE(icons); }

namespace quib::ui {
namespace {

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/quib-converter-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), message_box_(std::make_unique<QtMessageBox>()) {
  RegisterIconResources();
  setApplicationName(QStringLiteral("quib-converter"));
  setApplicationVersion(QStringLiteral(QUIB_VERSION));
  // Ties the window to packaging/quib-converter.desktop, so the taskbar shows its name and icon.
  setDesktopFileName(QStringLiteral("quib-converter"));
  setWindowIcon(ApplicationIcon());
}

Application::~Application() = default;

Application* Application::Instance() { return qobject_cast<Application*>(instance()); }

void Application::HandleException(std::exception_ptr error) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  ShowError(*message_box_, error);
}

void Application::SetMessageBox(std::unique_ptr<MessageBox> box) { message_box_ = std::move(box); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace quib::ui
