#pragma once

#include <string>

namespace quib::ui {

enum class MessageIcon { kError, kWarning };

// The modal message box through which errors reach the user. A test puts a fake in its place to
// read what a person would see.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows text (UTF-8) under caption with icon and one OK button, owned by the program's active
  // window, and returns once it is dismissed.
  virtual void Show(const std::string& caption, MessageIcon icon, const std::string& text) = 0;
};

}  // namespace quib::ui
