#include "platform/gui/window_font.h"

#include <QFontDatabase>
#include <QString>

namespace tamberlo {

QFont WindowFont() {
  // Qt's list of families holds only fonts that are installed; a family it
  // does not hold goes through the font matching, which honours fontconfig's
  // substitutes. A list of families would not: Qt falls back to the default
  // sans-serif after the first family already.
  const QString designed = QStringLiteral("MS Sans Serif");
  QFont font(QFontDatabase::hasFamily(designed) ? designed : QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

}  // namespace tamberlo
