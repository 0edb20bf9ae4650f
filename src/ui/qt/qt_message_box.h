#pragma once

#include <QMessageBox>

#include "ui/message_box.h"

namespace quib::ui {

// The icon Qt draws for each of the program's boxes.
QMessageBox::Icon QtIcon(MessageIcon icon);

// The real box, owned by the active window (or by none when no window of ours is active).
class QtMessageBox : public MessageBox {
 public:
  void Show(const std::string& caption, MessageIcon icon, const std::string& text) override;
};

}  // namespace quib::ui
