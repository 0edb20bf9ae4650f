#pragma once

#include "ui/win32/windows_api.h"
#include "ui/window_seams.h"

namespace quib::ui::win32 {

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
