#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quib::ui {

// The rectangle that spans all screens.
QRect VirtualDesktop();

// Where the top-left corner of a window of window_size goes to stand centred on desktop. A window
// larger than the desktop keeps its top-left corner on the desktop's, so its title bar stays
// reachable.
QPoint DesktopCentredPosition(const QRect& desktop, const QSize& window_size);

}  // namespace quib::ui
