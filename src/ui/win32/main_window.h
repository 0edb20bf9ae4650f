#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ui/given_files.h"
#include "ui/win32/dialogs.h"
#include "ui/window_seams.h"

namespace quib::ui::win32 {

// The main window on the Win32 API: "QUIB -> DDS" unpacks containers, "DDS -> QUIB" packs fonts,
// each as a batch over the files chosen in the common open-file dialog, with a progress bar
// counting finished files. Files dropped from Explorer, or named on the command line, run as the
// same kind of batch. The batch rules are the toolkit-free ones of ui/batch_commands.h; this class
// is their Win32 controls. Laid out for 96 pixels per inch and scaled to the monitor's density.
class MainWindow : public WindowControls {
 public:
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows the window centred on the desktop, as the launch asked (normal, maximised, minimised).
  void Show(int show_command);
  // Converts files given from outside as one batch, once the message loop runs.
  void OpenFiles(std::vector<std::filesystem::path> files);
  // Runs the message loop until the window is closed.
  void RunMessageLoop();

  void SetButtonsEnabled(bool enabled) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void SetBusyCursor(bool busy) override;
  void DiscardPendingInput() override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  // Runs an event handler; an error that escapes it is shown here, over the idle window, and
  // goes no further (it must not unwind through the system's message dispatch).
  void Dispatch(const std::function<void()>& handler);
  void OnCommand(int control);
  void OnDrop(HDROP drop);
  void OnUnpackClicked();
  void OnPackClicked();
  // Sizes the frame, the controls and the font for dots per inch.
  void LayOut(UINT dpi);

  HWND window_ = nullptr;
  HWND unpack_button_ = nullptr;
  HWND pack_button_ = nullptr;
  HWND progress_bar_ = nullptr;
  std::unique_ptr<OpenFileDialog> open_dialog_;
  std::unique_ptr<MessageBox> message_box_;
  HFONT font_ = nullptr;
  HWND focus_ = nullptr;  // the control that has the focus when the window is next activated
  bool busy_ = false;
  std::vector<std::filesystem::path> given_files_;
};

}  // namespace quib::ui::win32
