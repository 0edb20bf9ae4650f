#pragma once

#include <QEvent>

namespace quib::ui {

// Whether an event is something a person did with the mouse, keyboard, touch screen or tablet,
// dragging and dropping included.
bool IsUserInput(QEvent::Type type);

// Delivers everything waiting in the event queues, the display server's included, but drops the
// user input among it. Called when a handler that kept the event loop waiting returns, so that
// what was clicked, typed or dropped on the locked window meanwhile does nothing once it is
// unlocked. Requests to close the window are not input in this sense and are kept.
void DiscardQueuedInput();

}  // namespace quib::ui
