#pragma once

// windows.h names MessageBoxA or MessageBoxW "MessageBox" through a macro, which would rename the
// window's own MessageBox seam in the files that include it; the window calls MessageBoxW by its
// own name. So every file of the window reaches the Win32 API through this header.
#include <windows.h>
#undef MessageBox

#include <string>

#include "ui/window_seams.h"

// The system's own dialog and box behind the window's seams.
namespace quib::ui::win32 {

// The system's common open-file dialog in the Explorer style: several files at once, resizable,
// no read-only box. Like the rest of the window it checks nothing about the chosen names: a name
// typed for a missing file is passed on and fails in its conversion.
class Win32OpenFileDialog : public OpenFileDialog {
 public:
  explicit Win32OpenFileDialog(HWND owner) : owner_(owner) {}

  void SetFileName(const std::string& file_name) override;
  void SetFilter(const FileFilter& filter) override;
  std::optional<std::vector<std::filesystem::path>> Execute() override;

 private:
  HWND owner_;
  std::wstring file_name_;
  std::wstring filter_;  // description and pattern, each ended by a null character
};

// The system's own modal box (MessageBoxW), owned by the program's active window, or by the main
// window when none of the program's windows is active, so that the main window is disabled while
// the box is up.
class Win32MessageBox : public MessageBox {
 public:
  explicit Win32MessageBox(HWND main_window) : main_window_(main_window) {}
  void Show(const std::string& caption, MessageIcon icon, const std::string& text) override;

 private:
  HWND main_window_;
};

}  // namespace quib::ui::win32
