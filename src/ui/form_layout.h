#pragma once

#include <algorithm>

// The main window as both toolkits draw it: its names, captions, layout and font, and where it
// stands on the desktop.
namespace quib::ui {

// The names other programs see. They are those of the form the window was first drawn as, kept so
// that scripts, accessibility tools and tests that find the window and its controls by name keep
// working: the Qt window's object names, and the Win32 window's class.
inline constexpr char kFormName[] = "Form1";
inline constexpr char kWindowClassName[] = "TForm1";
inline constexpr char kUnpackButtonName[] = "btnQuibToDds";
inline constexpr char kPackButtonName[] = "btnDdsToQuib";
inline constexpr char kProgressBarName[] = "ProgressBar";
// The captions a person reads. The boxes' caption, "Quib Converter", differs on purpose.
inline constexpr char kWindowCaption[] = "Quib converter";
inline constexpr char kUnpackButtonCaption[] = "QUIB -> DDS";
inline constexpr char kPackButtonCaption[] = "DDS -> QUIB";

struct Size {
  int width;
  int height;
};
struct Point {
  int x;
  int y;
};
struct Bounds {
  int left;
  int top;
  int width;
  int height;
};

// The layout, in pixels at kLayoutDpi: the client area is fixed, and the controls stand in it
// from top to bottom in tab order. The Win32 window scales it to its monitor's density.
inline constexpr int kLayoutDpi = 96;
inline constexpr Size kClientSize{335, 152};
inline constexpr Bounds kUnpackButtonBounds{48, 24, 233, 25};
inline constexpr Bounds kPackButtonBounds{48, 80, 233, 25};
inline constexpr Bounds kProgressBarBounds{48, 117, 233, 17};
// The font the layout was measured for; where it is missing, the system's own at the same size.
inline constexpr char kFontFamily[] = "Tahoma";
inline constexpr int kFontPoints = 8;
// The bar's range until the first batch sets its own.
inline constexpr int kProgressMaximumBeforeFirstBatch = 100;

// Where the top-left corner of a window of window_size goes to stand centred on desktop (the
// rectangle that spans all screens). A window larger than the desktop keeps its top-left corner on
// the desktop's, so its title bar stays reachable.
constexpr Point DesktopCentredPosition(const Bounds& desktop, const Size& window_size) {
  const int left = desktop.left + (desktop.width - window_size.width) / 2;
  const int top = desktop.top + (desktop.height - window_size.height) / 2;
  return {std::max(left, desktop.left), std::max(top, desktop.top)};
}

}  // namespace quib::ui
