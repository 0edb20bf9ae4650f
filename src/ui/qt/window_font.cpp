#include "ui/qt/window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace quib::ui {

QFont WindowFont() {
  constexpr int kPointSize = 8;
  const QString tahoma = QStringLiteral("Tahoma");
  // families() lists installed fonts only; a QFont would quietly take an alias for a missing one.
  QFont font = QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)
                   ? QFont(tahoma)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kPointSize);
  return font;
}

}  // namespace quib::ui
