#include "ui/qt/queued_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>

namespace quib::ui {
namespace {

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

void DiscardQueuedInput() {
  if (QCoreApplication::instance() == nullptr) return;
  const InputSwallower swallower;
  // sync() makes the display server hand over every event it has sent so far and delivers them;
  // processEvents() delivers what was posted inside the program. Both with the swallower on.
  QGuiApplication::sync();
  QCoreApplication::processEvents();
}

}  // namespace quib::ui
