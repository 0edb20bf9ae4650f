#pragma once

#include <functional>

namespace quib::ui {

// Runs an event handler of ours the way the toolkit's dispatch should: an error that escapes the
// handler is caught right here and handed to the application object, after the input that piled
// up while the handler kept the event loop waiting has been thrown away.
//
// The error must not travel further: Qt's widget libraries are built without exception support,
// so unwinding through the signal and event code between here and the event loop would skip
// their own clean-ups.
void DispatchEvent(const std::function<void()>& handler);

}  // namespace quib::ui
