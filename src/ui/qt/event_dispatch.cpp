#include "ui/qt/event_dispatch.h"

#include <QtGlobal>
#include <exception>

#include "ui/qt/application.h"
#include "ui/qt/queued_input.h"

namespace quib::ui {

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

}  // namespace quib::ui
