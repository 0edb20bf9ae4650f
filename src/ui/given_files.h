#pragma once

#include <filesystem>
#include <vector>

#include "ui/batch_commands.h"
#include "ui/window_seams.h"

namespace quib::ui {

// A file given to the window from outside the dialog (dropped on it, or named on the command
// line) and the command that converts it.
struct GivenFile {
  std::filesystem::path path;
  const BatchCommand* command;
};

// Files given at once, sorted into what the window can convert (in the order given) and what it
// cannot take.
struct GivenFiles {
  std::vector<GivenFile> convertible;
  std::vector<std::filesystem::path> refused;
};

// .quib files are unpacked and .dds files packed, the extension in any letter case, as the file
// dialog's filters match it; folders and anything else are refused. A name that does not exist is
// passed on, as from the dialog, and fails in its conversion.
GivenFiles SortFiles(const std::vector<std::filesystem::path>& paths);

// Runs given files as one batch; when any is refused, converts nothing and says why in a warning
// box. An error of a conversion leaves after the batch's clean-up, unchanged.
void RunGivenFiles(const GivenFiles& files, WindowControls& controls, MessageBox& box);

}  // namespace quib::ui
