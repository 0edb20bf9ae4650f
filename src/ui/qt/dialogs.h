#pragma once

#include <QMessageBox>
#include <QString>

#include "ui/window_seams.h"

class QFileDialog;
class QWidget;

// The toolkit's own dialog and box behind the window's seams.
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

// The icon Qt draws for each of the program's boxes.
QMessageBox::Icon QtIcon(MessageIcon icon);

// The real box, owned by the active window (or by none when no window of ours is active).
class QtMessageBox : public MessageBox {
 public:
  void Show(const std::string& caption, MessageIcon icon, const std::string& text) override;
};

}  // namespace quib::ui
