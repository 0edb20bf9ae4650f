#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/message_box.h"
#include "ui/open_file_dialog.h"

// Stand-ins for the person in front of the window.
namespace quib::test {

// A file dialog that answers from a script: each opening takes the next answer, a list of files
// or std::nullopt for a cancel. With the script used up it cancels.
class FakeOpenFileDialog : public ui::OpenFileDialog {
 public:
  struct Opening {
    QString file_name;
    QString filter;
    bool operator==(const Opening&) const = default;
  };

  std::deque<std::optional<QStringList>> answers;
  std::vector<Opening> openings;  // how the dialog stood each time it opened

  void SetFileName(const QString& file_name) override { file_name_ = file_name; }
  void SetFilter(const QString& filter) override { filter_ = filter; }
  std::optional<QStringList> Execute() override;

 private:
  QString file_name_;
  QString filter_;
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

  void Show(const QString& caption, QMessageBox::Icon icon, const QString& text) override;
};

// Puts a fresh FakeMessageBox into the running application and returns it.
FakeMessageBox& InstallFakeMessageBox();

}  // namespace quib::test
