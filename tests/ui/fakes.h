#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/window_seams.h"

// Stand-ins for the person in front of the window.
namespace quib::test {

// A file dialog that answers from a script: each opening takes the next answer, a list of files
// or std::nullopt for a cancel. With the script used up it cancels.
class FakeOpenFileDialog : public ui::OpenFileDialog {
 public:
  struct Opening {
    std::string file_name;
    ui::FileFilter filter;
    bool operator==(const Opening&) const = default;
  };

  std::deque<std::optional<QStringList>> answers;
  std::vector<Opening> openings;  // how the dialog stood each time it opened

  void SetFileName(const std::string& file_name) override { file_name_ = file_name; }
  void SetFilter(const ui::FileFilter& filter) override { filter_ = filter; }
  std::optional<std::vector<std::filesystem::path>> Execute() override;

 private:
  std::string file_name_;
  ui::FileFilter filter_;
};

struct ShownBox {
  QString caption;
  QMessageBox::Icon icon;
  QString text;
};

// A message box that records what it would show. on_show runs while the box would be up, to look
// at the rest of the program at that moment.
class FakeMessageBox : public ui::MessageBox {
 public:
  std::vector<ShownBox> shown;
  std::function<void()> on_show;

  void Show(const std::string& caption, ui::MessageIcon icon, const std::string& text) override;
};

// Puts a fresh FakeMessageBox into the running application and returns it.
FakeMessageBox& InstallFakeMessageBox();

}  // namespace quib::test
