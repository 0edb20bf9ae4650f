#include "ui/qt/application.h"

#include <QIcon>
#include <QWidget>

#include "ui/messages.h"
#include "ui/qt/dialogs.h"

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

// Whether an event is something a person did with the mouse, keyboard, touch screen or tablet,
// dragging and dropping included.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    // A drag that reached the window while it was busy is turned away like a click. Its leave
    // event is let through, so that Qt forgets the drag.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Swallows user input for as long as it lives.
class InputSwallower : public QObject {
 public:
  InputSwallower() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputSwallower() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputSwallower(const InputSwallower&) = delete;
  InputSwallower& operator=(const InputSwallower&) = delete;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    return IsUserInput(event->type());
  }
};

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

void DispatchEvent(const std::function<void()>& handler) {
  std::exception_ptr error;
  try {
    handler();
  } catch (...) {
    error = std::current_exception();
  }
  // Clicks and keys queued during a batch must neither start another one nor dismiss the box.
  DiscardQueuedInput();
  if (!error) return;
  Application* application = Application::Instance();
  Q_ASSERT_X(application != nullptr, "DispatchEvent", "the window needs quib::ui::Application");
  if (application != nullptr) application->HandleException(error);
}

void DiscardQueuedInput() {
  if (QCoreApplication::instance() == nullptr) return;
  const InputSwallower swallower;
  // sync() makes the display server hand over every event it has sent so far and delivers them;
  // processEvents() delivers what was posted inside the program. Both with the swallower on.
  QGuiApplication::sync();
  QCoreApplication::processEvents();
}

}  // namespace quib::ui
