/*
 * Defines the two conversion commands and runs a command over a list of files while the window is
 * locked. RunBatchCommand gets the files from the dialog and hands them to RunFiles, which
 * converts them one after another on the calling thread and moves the progress bar. A scope guard
 * brings the window back to idle, even when a conversion throws.
 */
#include "ui/batch_commands.h"

#include <optional>
#include <utility>
#include <vector>

#include "containers/pack.h"
#include "containers/unpack.h"

namespace quib::ui {
namespace {

// Runs an action when the scope ends, however it ends: normally or through an exception.
template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  // The action must not throw: an exception leaving a destructor ends the program.
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
};

void Unpack(const std::filesystem::path& file) { quib::UnpackFile(file); }
void Pack(const std::filesystem::path& file) { quib::PackFile(file); }

}  // namespace

// Sorted files keep pointers to these two objects, which live as long as the program.
const BatchCommand kUnpackCommand{"*.quib", {"Quib files (*.quib)", "*.quib"}, &Unpack};
const BatchCommand kPackCommand{"*.dds", {"DDS files (*.dds)", "*.dds"}, &Pack};

void RunBatchCommand(const BatchCommand& command, OpenFileDialog& dialog,
                     WindowControls& controls) {
  dialog.SetFileName(command.file_name);
  dialog.SetFilter(command.filter);
  const std::optional<std::vector<std::filesystem::path>> files = dialog.Execute();
  // An empty choice would leave the bar on a 0..0 range, which toolkits draw as "busy" for good.
  if (!files || files->empty()) return;
  RunFiles(controls, static_cast<int>(files->size()),
           [&](int i) { command.convert((*files)[static_cast<std::size_t>(i)]); });
}

void RunFiles(WindowControls& controls, int count, const std::function<void(int)>& convert_file) {
  controls.SetButtonsEnabled(false);
  controls.SetBusyCursor(true);
  // Declared before the loop so that an exception from convert_file still passes through it. If
  // the third of five files fails, the bar goes from 2 back to 0 and the last two files are not
  // converted.
  const ScopeExit back_to_idle([&controls] {
    controls.SetProgressPosition(0);
    controls.SetBusyCursor(false);
    controls.SetButtonsEnabled(true);
    controls.DiscardPendingInput();
  });
  controls.SetProgressMaximum(count);
  controls.SetProgressPosition(0);
  for (int i = 0; i < count; ++i) {
    convert_file(i);
    controls.SetProgressPosition(i + 1);
  }
}

}  // namespace quib::ui
