#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "ui/open_file_dialog.h"

class QProgressBar;
class QPushButton;

namespace quib::ui {

// The main window: "QUIB -> DDS" unpacks containers, "DDS -> QUIB" packs fonts, each as a batch
// over the files chosen in the open-file dialog, with a progress bar counting finished files.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // dialog stands in for the real file dialog in tests; by default the window makes its own.
  explicit TForm1(std::unique_ptr<OpenFileDialog> dialog = nullptr);
  ~TForm1() override;

  QPushButton* btnQuibToDds;
  QPushButton* btnDdsToQuib;
  std::unique_ptr<OpenFileDialog> OpenDialog;
  QProgressBar* ProgressBar;

  // The click handlers. They catch nothing: an error ends the batch after its clean-up and goes
  // on to the application object.
  void btnQuibToDdsClick();
  void btnDdsToQuibClick();

  // Convert one chosen file, reporting a failure only by throwing quib::Exception.
  void UnpackFile(const QString& FileName);
  void PackFile(const QString& FileName);

  void SetButtonsEnabled(bool Value);

 protected:
  // Places the window centred on the desktop the first time it is shown, frame included.
  void showEvent(QShowEvent* event) override;

 private:
  struct BatchCommand {
    QString file_name;  // what the dialog's file-name box shows
    QString filter;
    void (TForm1::*convert)(const QString&);
  };
  static const BatchCommand kUnpack;
  static const BatchCommand kPack;

  void RunBatch(const BatchCommand& command);

  bool placed_on_desktop_ = false;
};

}  // namespace quib::ui
