#include "fakes.h"

#include <memory>

#include "ui/application.h"

namespace quib::test {

std::optional<QStringList> FakeOpenFileDialog::Execute() {
  openings.push_back({file_name_, filter_});
  if (answers.empty()) return std::nullopt;
  const bool cancel = !answers.front().has_value();
  const QStringList files = cancel ? QStringList() : *answers.front();
  answers.pop_front();
  if (cancel) return std::nullopt;
  return files;
}

void FakeMessageBox::Show(const QString& caption, QMessageBox::Icon icon, const QString& text) {
  shown.push_back({caption, icon, text});
  if (on_show) on_show();
}

FakeMessageBox& InstallFakeMessageBox() {
  auto box = std::make_unique<FakeMessageBox>();
  FakeMessageBox& installed = *box;
  ui::Application::Instance()->SetMessageBox(std::move(box));
  return installed;
}

}  // namespace quib::test
