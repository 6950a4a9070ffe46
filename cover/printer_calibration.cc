/*
 * Reads and writes one queue's correction and converts it to the painter's units. Both directions
 * share Group and the same four keys, so a key renamed in only one of them leaves stored values
 * unfound. Ranges are checked on reading, where a value that fails is replaced by its default
 * without touching the other three.
 */
#include "cover/printer_calibration.h"

#include <QSettings>
#include <QUrl>

#include <cmath>

namespace tamberlo::cover {
namespace {

// A queue's name is the user's or the print server's text: encoded, it can
// never reach into another group or key.
QString Group(const std::string& queue) {
  return QStringLiteral("printer-") +
         QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(queue)));
}


// A missing key or text that is no number leaves ok false and gives the fallback. The bounds
// themselves are accepted: a scale of 110 stands, 111 reads as 100.
double Value(QSettings& settings, const char* key, double fallback, double low, double high) {
  bool ok = false;
  const double value = settings.value(QLatin1String(key)).toDouble(&ok);
  return ok && std::isfinite(value) && value >= low && value <= high ? value : fallback;
}

}  // namespace

PrinterCalibration StoredCalibration(const std::string& queue) {
  QSettings settings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo"));
  settings.beginGroup(Group(queue));
  PrinterCalibration calibration;
  const double mm = kLargestOffsetMm;
  calibration.offset.x = Value(settings, "offset-x", 0, -mm, mm);
  calibration.offset.y = Value(settings, "offset-y", 0, -mm, mm);
  calibration.scale.x = Value(settings, "scale-x", 100, kSmallestScalePercent, kLargestScalePercent);
  calibration.scale.y = Value(settings, "scale-y", 100, kSmallestScalePercent, kLargestScalePercent);
  return calibration;
}

void StoreCalibration(const std::string& queue, const PrinterCalibration& calibration) {
  QSettings settings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo"));
  settings.beginGroup(Group(queue));
  settings.setValue(QStringLiteral("offset-x"), calibration.offset.x);
  settings.setValue(QStringLiteral("offset-y"), calibration.offset.y);
  settings.setValue(QStringLiteral("scale-x"), calibration.scale.x);
  settings.setValue(QStringLiteral("scale-y"), calibration.scale.y);
  settings.endGroup();
  settings.sync();
}

SheetAdjust AdjustOf(const PrinterCalibration& calibration) {
  // Percent become factors, 98 turning into 0.98, while the offset stays in millimetres. The
  // outline keeps its default, false.
  return SheetAdjust{calibration.offset, {calibration.scale.x / 100, calibration.scale.y / 100}};
}

}  // namespace tamberlo::cover
