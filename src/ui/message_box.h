#pragma once

#include <QMessageBox>
#include <QString>

namespace quib::ui {

// The modal message box through which errors reach the user. A test puts a fake in its place to
// read what a person would see.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows text under caption with icon and one OK button, and returns once it is dismissed.
  virtual void Show(const QString& caption, QMessageBox::Icon icon, const QString& text) = 0;
};

}  // namespace quib::ui
