/*
 * Turns UTF-8 caption and text into UTF-16 for a modal system box.
 */
#include "ui/win32/win32_message_box.h"

#include "ui/win32/wide_text.h"

namespace quib::ui::win32 {

void Win32MessageBox::Show(const std::string& caption, MessageIcon icon, const std::string& text) {
  HWND owner = ::GetActiveWindow();
  // GetActiveWindow sees only the calling thread's windows, so it gives null while another program
  // is in front.
  if (owner == nullptr) owner = main_window_;
  const UINT style = MB_OK | (icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONWARNING);
  ::MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), style);
}

}  // namespace quib::ui::win32
