// How the catalogue window writes sizes and dates, and reads the ones the
// user types into its filters: in the user's habits, not in bytes and epochs.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tamberlo {

/// "512 байт", "2 байта", "1,5 КБ", "700,0 МБ", "4,4 ГБ" (binary multiples).
QString SizeText(std::int64_t bytes);
/// The exact size with its digits grouped: "1 234 567 байт".
QString ExactSizeText(std::int64_t bytes);
/// A count with its noun in the Russian form it takes: CountText(1, "файл",
/// "файла", "файлов") is "1 файл", then "2 файла", "5 файлов", "21 файл".
QString CountText(std::int64_t count, const char* one, const char* few, const char* many);
/// "3 папки, 12 файлов, 4,4 ГБ": what a folder or disc holds.
QString ContentsText(std::int64_t folders, std::int64_t files, std::int64_t bytes);
/// UTC seconds as local "ДД.ММ.ГГГГ ЧЧ:ММ".
QString DateText(std::int64_t utc_seconds);

/// A size typed into a filter: a number, optionally with a decimal comma or
/// point, then optionally "Б", "КБ", "МБ" or "ГБ" (or K, M, G) in any case;
/// nothing for text that is no size.
std::optional<std::int64_t> ParseSizeText(const QString& text);
/// A day typed into a filter as "ДД.ММ.ГГГГ": the UTC seconds of its local
/// midnight; after_day gives the next midnight, so that "до 01.02.2024"
/// takes that day in. Nothing for text that is no date.
std::optional<std::int64_t> ParseDayText(const QString& text, bool after_day);

}  // namespace tamberlo
