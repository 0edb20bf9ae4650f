#include "ui/qt_message_box.h"

#include <QApplication>

namespace quib::ui {

void QtMessageBox::Show(const QString& caption, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
  // Messages quote file names, which may contain "<"; never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace quib::ui
