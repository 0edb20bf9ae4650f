#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

#include "ui/window_seams.h"

namespace quib::ui {

// The application object. Besides running the event loop it is the one place where an error that
// ends an event handler reaches the user: one modal box, after which the program goes on.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // The running Application, or nullptr when the application object is a plain QApplication.
  static Application* Instance();

  // Takes an error that escaped an event handler: ends any mouse or keyboard grab, then shows it.
  void HandleException(std::exception_ptr error);
  // The box every message of the program goes through.
  MessageBox& Box() { return *message_box_; }

  // Lets a test stand in for the person who reads and dismisses the boxes.
  void SetMessageBox(std::unique_ptr<MessageBox> box);

  // The last line of defence: an error escaping any event handler is shown, never fatal.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::unique_ptr<MessageBox> message_box_;
};

// Runs an event handler of ours the way the toolkit's dispatch should: an error that escapes the
// handler is caught right here and handed to the application object, after the input that piled
// up while the handler kept the event loop waiting has been thrown away.
//
// The error must not travel further: Qt's widget libraries are built without exception support,
// so unwinding through the signal and event code between here and the event loop would skip
// their own clean-ups.
void DispatchEvent(const std::function<void()>& handler);

// Delivers everything waiting in the event queues, the display server's included, but drops the
// user input among it. Called when a handler that kept the event loop waiting returns, so that
// what was clicked, typed or dropped on the locked window meanwhile does nothing once it is
// unlocked. Requests to close the window are not input in this sense and are kept.
void DiscardQueuedInput();

}  // namespace quib::ui
