#pragma once

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "support/temp_folder.h"
#include "ui/qt/main_window.h"

namespace quib::test {

// The main window with a scripted file dialog in place of the person choosing files.
// The window's controls are its own; tests find them by the object names other programs see, as a
// person finds them by caption.
struct WindowHarness {
  FakeOpenFileDialog* dialog = new FakeOpenFileDialog;
  ui::MainWindow main_window{std::unique_ptr<ui::OpenFileDialog>(dialog)};

  QPushButton* UnpackButton() { return Control<QPushButton>("btnQuibToDds"); }
  QPushButton* PackButton() { return Control<QPushButton>("btnDdsToQuib"); }
  QProgressBar* ProgressBar() { return Control<QProgressBar>("ProgressBar"); }

 private:
  template <class Widget>
  Widget* Control(const char* name) {
    auto* control = main_window.findChild<Widget*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("the window has no control named %s", name);
    return control;
  }
};

// What the window shows each time the bar moves during a batch, seen from inside the batch.
struct BatchStep {
  int value;
  int maximum;
  std::string listing;  // the folder's files at that moment
  bool locked;
  bool busy_pointer;
};

// Appends a BatchStep to steps each time the bar moves, for as long as context lives.
inline void RecordBatchSteps(QObject* context, WindowHarness& window, const TempFolder& folder,
                             std::vector<BatchStep>& steps) {
  QProgressBar& bar = *window.ProgressBar();
  QObject::connect(&bar, &QProgressBar::valueChanged, context, [&](int value) {
    const QCursor* cursor = QApplication::overrideCursor();
    steps.push_back({value, bar.maximum(), folder.Listing(),
                     !window.UnpackButton()->isEnabled() && !window.PackButton()->isEnabled(),
                     cursor != nullptr && cursor->shape() == Qt::WaitCursor});
  });
}

inline QString ToQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace quib::test
