#include "ui/qt_open_file_dialog.h"

#include <QFileDialog>

namespace quib::ui {

QtOpenFileDialog::QtOpenFileDialog(QWidget* owner) : dialog_(new QFileDialog(owner)) {
  dialog_->setFileMode(QFileDialog::ExistingFiles);
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
}

void QtOpenFileDialog::SetFileName(const QString& file_name) { file_name_ = file_name; }

void QtOpenFileDialog::SetFilter(const QString& filter) { filter_ = filter; }

std::optional<QStringList> QtOpenFileDialog::Execute() {
  // The filter first: choosing a filter may rewrite the file-name box, the name must win.
  dialog_->setNameFilter(filter_);
  dialog_->selectFile(file_name_);
  if (dialog_->exec() != QDialog::Accepted) return std::nullopt;
  return dialog_->selectedFiles();
}

}  // namespace quib::ui
