#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ui/given_files.h"
#include "ui/window_seams.h"

class QProgressBar;
class QPushButton;

namespace quib::ui {

// The main window: "QUIB -> DDS" unpacks containers, "DDS -> QUIB" packs fonts, each as a batch
// over the files chosen in the open-file dialog, with a progress bar counting finished files.
// Files dropped on the window run as the same kind of batch, each by its extension. The batch
// rules are the toolkit-free ones of ui/batch_commands.h; this class is their Qt controls.
class MainWindow : public QWidget, public WindowControls {
  Q_OBJECT

 public:
  // dialog stands in for the real file dialog in tests; by default the window makes its own.
  explicit MainWindow(std::unique_ptr<OpenFileDialog> dialog = nullptr);
  ~MainWindow() override;

  void SetButtonsEnabled(bool enabled) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void SetBusyCursor(bool busy) override;
  void DiscardPendingInput() override;

  // Converts files given from outside (the program's command line, which a file manager's "Open
  // with" fills) as one batch, by the rules and with the boxes of a drop, once the event loop
  // runs. Nothing when none are given or the window is busy.
  void OpenFiles(const std::vector<std::filesystem::path>& files);

 protected:
  // Places the window centred on the desktop the first time it is shown, frame included.
  void showEvent(QShowEvent* event) override;
  // Drops of local files are taken while the window is idle and refused while it is busy.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The click handlers. They catch nothing: an error ends the batch after its clean-up and goes
  // on to the application object.
  void OnUnpackClicked();
  void OnPackClicked();

  // Locks the window at once, so that no click starts a batch of its own before files run.
  void TakeFiles(GivenFiles files);
  void RunTakenFiles();
  bool IsBusy() const;

  // Children of the window, which deletes them.
  QPushButton* unpack_button_;
  QPushButton* pack_button_;
  std::unique_ptr<OpenFileDialog> open_dialog_;
  QProgressBar* progress_bar_;

  bool placed_on_desktop_ = false;
  // Files taken wait here from the moment they are taken until their batch or their refusal runs,
  // which is after the drop event has returned, so that the file manager is not kept waiting
  // meanwhile.
  std::optional<GivenFiles> taken_files_;
};

}  // namespace quib::ui
