#pragma once

#include "ui/message_box.h"

namespace quib::ui {

// The real box, owned by the active window (or by none when no window of ours is active).
class QtMessageBox : public MessageBox {
 public:
  void Show(const QString& caption, QMessageBox::Icon icon, const QString& text) override;
};

}  // namespace quib::ui
