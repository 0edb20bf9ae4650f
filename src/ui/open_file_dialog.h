#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quib::ui {

// The open-file dialog as the batch commands use it. The window talks to this interface so that
// a test can choose the files a person would pick.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;

  // The text in the file-name box when the dialog opens, e.g. "*.quib".
  virtual void SetFileName(const QString& file_name) = 0;
  // The one filter entry, e.g. "Quib files (*.quib)": a description with the pattern in brackets.
  virtual void SetFilter(const QString& filter) = 0;
  // Shows the dialog modally over the window. The chosen files, full paths in the dialog's order,
  // or nothing when the user cancelled.
  virtual std::optional<QStringList> Execute() = 0;
};

}  // namespace quib::ui
