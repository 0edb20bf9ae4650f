/*
 * Plays the person's part in window tests: a scripted open-file dialog and a message box that
 * returns at once, both leaving records for the test to read.
 */
#include "fakes.h"

#include <QFile>
#include <memory>

#include "ui/qt/application.h"
#include "ui/qt/dialogs.h"

namespace quib::test {

std::optional<std::vector<std::filesystem::path>> FakeOpenFileDialog::Execute() {
  // Recorded before the script is consulted, so a cancelled opening counts too.
  openings.push_back({file_name_, filter_});
  if (answers.empty()) return std::nullopt;
  const std::optional<QStringList> answer = answers.front();
  answers.pop_front();
  if (!answer) return std::nullopt;
  std::vector<std::filesystem::path> files;
  for (const QString& file : *answer) files.emplace_back(QFile::encodeName(file).toStdString());
  return files;
}

void FakeMessageBox::Show(const std::string& caption, ui::MessageIcon icon,
                          const std::string& text) {
  shown.push_back(
      {QString::fromStdString(caption), ui::QtIcon(icon), QString::fromStdString(text)});
  if (on_show) on_show();
}

FakeMessageBox& InstallFakeMessageBox() {
  auto box = std::make_unique<FakeMessageBox>();
  // Taken before the move below, which leaves box empty.
  FakeMessageBox& installed = *box;
  ui::Application::Instance()->SetMessageBox(std::move(box));
  return installed;
}

}  // namespace quib::test
