#pragma once

#include <QApplication>
#include <exception>
#include <memory>
#include <string>

#include "ui/error_display.h"
#include "ui/message_box.h"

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

}  // namespace quib::ui
