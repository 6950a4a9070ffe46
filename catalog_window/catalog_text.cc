/*
 * Writes counts, sizes and times as Russian text and reads back the sizes and days a user types.
 * The writers build on each other: ContentsText joins CountText and SizeText, and the words after
 * numbers all rest on FormAfter. The readers return nothing for text they cannot take, so a caller
 * can tell a bad entry from a zero.
 */
#include "catalog_window/catalog_text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "platform/core/utc_time.h"

namespace tamberlo {
namespace {

constexpr const char16_t* kUnits[] = {u"КБ", u"МБ", u"ГБ"};

enum class Form { kOne, kFew, kMany };

/// The form of a noun after count: 1, 21, 101 файл; 2–4, 22–24 файла;
/// 5–20, 25–30 файлов.
Form FormAfter(std::int64_t count) {
  const std::int64_t last = count % 10, last_two = count % 100;
  // Tested before the last digit, since 11 to 14 would otherwise pass for one or few: 111 has
  // last_two 11 and takes many, while 121 has 21 and takes one.
  if (last_two >= 11 && last_two <= 14) return Form::kMany;
  if (last == 1) return Form::kOne;
  return last >= 2 && last <= 4 ? Form::kFew : Form::kMany;
}

/// " байт" after a count: its one and many forms are the same word.
QString BytesAfter(std::int64_t count) {
  return FormAfter(count) == Form::kFew ? QStringLiteral(" байта") : QStringLiteral(" байт");
}

}  // namespace

QString SizeText(std::int64_t bytes) {
  if (bytes < 1024) return QString::number(bytes) + BytesAfter(bytes);
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  // Stops at index 2, the last of kUnits, so larger sizes stay in ГБ: 5 × 2^40 bytes come out as
  // "5120,0 ГБ".
  while (value >= 1024.0 && unit < 2) {
    value /= 1024.0;
    ++unit;
  }
  QString number = QString::number(value, 'f', 1);
  number.replace(u'.', u',');
  return number + u' ' + QString::fromUtf16(kUnits[unit]);
}

QString ExactSizeText(std::int64_t bytes) {
  QString digits = QString::number(bytes);
  // Works from the right, so an insertion does not shift the places still to come: 1234567 is
  // split at 4, then at 1. The digit test keeps a space from following a minus sign, and the
  // no-break space keeps the number on one line.
  for (qsizetype at = digits.size() - 3; at > 0 && digits[at - 1].isDigit(); at -= 3)
    digits.insert(at, QChar(0x00A0));
  return digits + BytesAfter(bytes);
}

QString CountText(std::int64_t count, const char* one, const char* few, const char* many) {
  const Form form = FormAfter(count);
  const char* noun = form == Form::kOne ? one : form == Form::kFew ? few : many;
  return QLocale(QLocale::Russian).toString(qlonglong(count)) + u' ' + QString::fromUtf8(noun);
}

QString ContentsText(std::int64_t folders, std::int64_t files, std::int64_t bytes) {
  return CountText(folders, "папка", "папки", "папок") + QStringLiteral(", ") +
         CountText(files, "файл", "файла", "файлов") + QStringLiteral(", ") + SizeText(bytes);
}

QString DateText(std::int64_t utc_seconds) {
  if (IsOrdinaryTime(utc_seconds))
    return QDateTime::fromSecsSinceEpoch(utc_seconds, QTimeZone::systemTimeZone())
        .toString(QStringLiteral("dd.MM.yyyy hh:mm"));
  // Far from any real file's time: the UTC date every output writes.
  const UtcTime time = UtcTimeOf(utc_seconds);
  return QStringLiteral("%1.%2.%3 %4:%5")
      .arg(time.day, 2, 10, QChar(u'0'))
      .arg(time.month, 2, 10, QChar(u'0'))
      .arg(QString::fromStdString(YearText(time.year)))
      .arg(time.hour, 2, 10, QChar(u'0'))
      .arg(time.minute, 2, 10, QChar(u'0'));
}

std::optional<std::int64_t> ParseSizeText(const QString& text) {
  // The pattern has no place for a sign, so negative sizes are refused. A number without a unit,
  // or with "б" or "байт", keeps the scale of 1; "1,5 кб" becomes 1.5 × 1024 = 1536.
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*(\d+(?:[.,]\d+)?)\s*(б|байт|кб|к|k|kb|мб|м|m|mb|гб|г|g|gb)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  QString number = match.captured(1);
  number.replace(u',', u'.');
  const QString unit = match.captured(2).toLower();
  double scale = 1;
  if (!unit.isEmpty()) {
    const QChar first = unit[0];
    if (first == u'к' || first == u'k') scale = 1024.0;
    if (first == u'м' || first == u'm') scale = 1024.0 * 1024.0;
    if (first == u'г' || first == u'g') scale = 1024.0 * 1024.0 * 1024.0;
  }
  const double bytes = std::round(number.toDouble() * scale);
  // The int64 maximum rounds up to 2^63 as a double, which no longer fits, hence a strict
  // less-than. Casting a larger value or infinity would be undefined.
  if (!(bytes < static_cast<double>(std::numeric_limits<std::int64_t>::max()))) return std::nullopt;
  return static_cast<std::int64_t>(bytes);
}

std::optional<std::int64_t> ParseDayText(const QString& text, bool after_day) {
  QDate day = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
  if (!day.isValid()) return std::nullopt;
  // Moves by a calendar day and not by 86400 seconds, so the result is still a midnight when the
  // clocks change and the day has 23 or 25 hours.
  if (after_day) day = day.addDays(1);
  return QDateTime(day, QTime(0, 0), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
}

}  // namespace tamberlo
