#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quib::ui {

// One entry of the dialog's filter list, e.g. "Quib files (*.quib)" showing files "*.quib".
struct FileFilter {
  std::string description;
  std::string pattern;
  bool operator==(const FileFilter&) const = default;
};

// The open-file dialog as the batch commands use it. The window talks to this interface so that
// a test can choose the files a person would pick.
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
