#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/window_seams.h"

// What the program's boxes say, written here once for both windows.
namespace quib::ui {

// The caption of every box the program shows. The window's own caption, "Quib converter", differs
// on purpose.
inline constexpr char kApplicationTitle[] = "Quib Converter";

// More files were chosen in the dialog than it can hand over at once.
inline constexpr char kTooManyFilesChosen[] = "Too many files were chosen at once; choose fewer";

// The text of the box that turns down files the window cannot convert.
std::string RefusedFilesMessage(const std::vector<std::filesystem::path>& refused);

// The message of an error that escaped an event handler: a quib::Exception's own, and "Out of
// memory" for an allocation that failed in the toolkit's code, outside any conversion. Any other
// error goes on.
std::string ErrorMessage(std::exception_ptr error);

// Shows an error as the user sees it: its message with the full stop rule applied, in an error box
// captioned with the application's title.
void ShowError(MessageBox& box, std::exception_ptr error);

}  // namespace quib::ui
