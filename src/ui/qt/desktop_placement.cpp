/*
 * Unites the screens' rectangles into one and centres a window on a given rectangle.
 */
#include "ui/qt/desktop_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace quib::ui {

QRect VirtualDesktop() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  return desktop;
}

QPoint DesktopCentredPosition(const QRect& desktop, const QSize& window_size) {
  const int left = desktop.left() + (desktop.width() - window_size.width()) / 2;
  const int top = desktop.top() + (desktop.height() - window_size.height()) / 2;
  // An 800-wide desktop starting at 0 and a 1000-wide window give left -100, raised here to 0.
  return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

}  // namespace quib::ui
