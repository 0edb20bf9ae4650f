#pragma once

#include <QFont>

namespace quib::ui {

// The window's font: Tahoma at 8 points where it is installed, else the desktop's own sans serif
// at 8 points, which the 96-pixels-per-inch layout was measured for.
QFont WindowFont();

}  // namespace quib::ui
