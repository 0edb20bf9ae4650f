#pragma once

#include "ui/win32/windows_api.h"
#include "ui/window_seams.h"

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

}  // namespace quib::ui::win32
