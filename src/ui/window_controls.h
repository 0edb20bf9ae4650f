#pragma once

namespace quib::ui {

// What a batch does to the main window, whichever toolkit draws it. Every call changes the
// controls at once, as the event loop does not run during a batch.
class WindowControls {
 public:
  virtual ~WindowControls() = default;

  // Both command buttons.
  virtual void SetButtonsEnabled(bool Value) = 0;
  // The progress bar's range, 0 to maximum.
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  // The busy pointer over the whole program, or the normal one again.
  virtual void SetBusyCursor(bool busy) = 0;
  // Throws away the clicks, keys and drops that piled up while the window was locked, so that
  // none of them acts on the unlocked window.
  virtual void DiscardPendingInput() = 0;
};

}  // namespace quib::ui
