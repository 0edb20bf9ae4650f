#pragma once

#include <QString>
#include <filesystem>
#include <memory>

#include "fakes.h"
#include "ui/ufrmMain.h"

namespace quib::test {

// The main window with a scripted file dialog in place of the person choosing files.
struct WindowHarness {
  FakeOpenFileDialog* dialog = new FakeOpenFileDialog;
  ui::TForm1 form{std::unique_ptr<ui::OpenFileDialog>(dialog)};
};

inline QString ToQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace quib::test
