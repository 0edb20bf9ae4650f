#include "ui/qt/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>

namespace quib::ui {

namespace {
// Wide and tall enough for the name, size, type and date columns of the detail view in full.
constexpr QSize kLeastSize(840, 520);
}  // namespace

// Where the desktop offers a dialog of its own (a platform theme or a portal), Qt shows that one
// in place of this widget, as no option here forbids it.
QtOpenFileDialog::QtOpenFileDialog(QWidget* owner) : dialog_(new QFileDialog(owner)) {
  dialog_->setFileMode(QFileDialog::ExistingFiles);
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_->resize(dialog_->sizeHint().expandedTo(kLeastSize));
}

void QtOpenFileDialog::SetFileName(const std::string& file_name) {
  file_name_ = QString::fromStdString(file_name);
}

// Qt takes the patterns from the brackets of the description, which shows them already.
void QtOpenFileDialog::SetFilter(const FileFilter& filter) {
  filter_ = QString::fromStdString(filter.description);
}

std::optional<std::vector<std::filesystem::path>> QtOpenFileDialog::Execute() {
  // The filter first: choosing a filter may rewrite the file-name box, the name must win.
  dialog_->setNameFilter(filter_);
  dialog_->selectFile(file_name_);
  const int result = dialog_->exec();
  // A path typed and Enter pressed can close the dialog with its completion list still open,
  // where it would take the keys meant for the window.
  for (QCompleter* completer : dialog_->findChildren<QCompleter*>()) {
    if (completer->popup() != nullptr) completer->popup()->hide();
  }
  if (result != QDialog::Accepted) return std::nullopt;
  std::vector<std::filesystem::path> files;
  // File names are bytes on Linux; encodeName gives back the bytes the dialog read.
  for (const QString& file : dialog_->selectedFiles())
    files.emplace_back(QFile::encodeName(file).toStdString());
  return files;
}

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
  }
  return QMessageBox::Critical;
}

void QtMessageBox::Show(const std::string& caption, MessageIcon icon, const std::string& text) {
  QMessageBox box(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  // Messages quote file names, which may contain "<"; never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace quib::ui
