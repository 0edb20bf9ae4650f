#pragma once

#include <exception>
#include <string>

#include "ui/message_box.h"

namespace quib::ui {

// The caption of every box the program shows. The window's own caption, "Quib converter", differs
// on purpose.
inline constexpr const char* kApplicationTitle = "Quib Converter";

// The message of an error that escaped an event handler: a quib::Exception's own, and "Out of
// memory" for an allocation that failed in the toolkit's code, outside any conversion. Any other
// error goes on.
std::string ErrorMessage(std::exception_ptr error);

// Shows an error as the user sees it: its message with the full stop rule applied, in an error box
// captioned with the application's title.
void ShowError(MessageBox& box, std::exception_ptr error);

}  // namespace quib::ui
