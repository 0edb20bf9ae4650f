#pragma once

#include <QString>

#include "ui/open_file_dialog.h"

class QFileDialog;
class QWidget;

namespace quib::ui {

// The real dialog: one QFileDialog, kept for the window's lifetime so that it remembers the
// folder between the commands, as a person expects.
class QtOpenFileDialog : public OpenFileDialog {
 public:
  explicit QtOpenFileDialog(QWidget* owner);

  void SetFileName(const std::string& file_name) override;
  void SetFilter(const FileFilter& filter) override;
  std::optional<std::vector<std::filesystem::path>> Execute() override;

 private:
  QFileDialog* dialog_;  // owned by the window it was made for
  QString file_name_;
  QString filter_;
};

}  // namespace quib::ui
