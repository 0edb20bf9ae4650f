#include "ui/qt/qt_message_box.h"

#include <QApplication>
#include <QString>

namespace quib::ui {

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
