#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The window's seams: what the batch rules drive, whichever toolkit draws the window, and what a
// test stands in for to play the person in front of it.
namespace quib::ui {

// What a batch does to the main window. Every call changes the controls at once, as the event loop
// does not run during a batch.
class WindowControls {
 public:
  virtual ~WindowControls() = default;

  // Both command buttons.
  virtual void SetButtonsEnabled(bool enabled) = 0;
  // The progress bar's range, 0 to maximum.
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  // The busy pointer over the whole program, or the normal one again.
  virtual void SetBusyCursor(bool busy) = 0;
  // Throws away the clicks, keys and drops that piled up while the window was locked, so that
  // none of them acts on the unlocked window.
  virtual void DiscardPendingInput() = 0;
};

enum class MessageIcon { kError, kWarning };

// The modal message box through which errors reach the user.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows text (UTF-8) under caption with icon and one OK button, owned by the program's active
  // window, and returns once it is dismissed.
  virtual void Show(const std::string& caption, MessageIcon icon, const std::string& text) = 0;
};

// One entry of the dialog's filter list, e.g. "Quib files (*.quib)" showing files "*.quib".
struct FileFilter {
  std::string description;
  std::string pattern;
  bool operator==(const FileFilter&) const = default;
};

// The open-file dialog as the batch commands use it.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;

  // The text in the file-name box when the dialog opens, e.g. "*.quib".
  virtual void SetFileName(const std::string& file_name) = 0;
  // The one filter entry.
  virtual void SetFilter(const FileFilter& filter) = 0;
  // Shows the dialog modally over the window. The chosen files, full paths in the dialog's order,
  // or nothing when the user cancelled.
  virtual std::optional<std::vector<std::filesystem::path>> Execute() = 0;
};

}  // namespace quib::ui
