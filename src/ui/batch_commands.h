#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ui/window_seams.h"

namespace quib::ui {

// One of the window's two commands: how it sets up the dialog and what it does to each file.
struct BatchCommand {
  std::string file_name;  // what the dialog's file-name box shows
  FileFilter filter;
  void (*convert)(const std::filesystem::path&);
};

// "QUIB -> DDS": unpacks each chosen container.
extern const BatchCommand kUnpackCommand;
// "DDS -> QUIB": packs each chosen texture with its descriptor.
extern const BatchCommand kPackCommand;

// A click on a command's button: sets the dialog's file name and filter (on every click, so it
// never opens with the other command's), opens it, and runs the chosen files as a batch. A cancel
// changes nothing. An error leaves after the clean-up, unchanged.
void RunBatchCommand(const BatchCommand& command, OpenFileDialog& dialog, WindowControls& controls);

// What every batch shares: the locked window, the busy pointer, the bar's range set to count and
// one step per finished file; and the way back to idle however the batch ends, input made
// meanwhile thrown away. convert_file(i) converts the i-th of count files, in order.
void RunFiles(WindowControls& controls, int count, const std::function<void(int)>& convert_file);

}  // namespace quib::ui
