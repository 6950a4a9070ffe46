/*
 * Turns a format's name into its enum value, and that value into a writer that appends to the
 * caller's string.
 */
#include "listing_export/export_format.h"

#include "listing_export/csv_writer.h"
#include "listing_export/html_writer.h"
#include "listing_export/json_writer.h"

namespace tamberlo {

bool ParseExportFormat(std::string_view name, ExportFormat& format) {
  static constexpr std::pair<std::string_view, ExportFormat> kNames[] = {
      {"text", ExportFormat::kText},
      {"json", ExportFormat::kJson},
      {"csv", ExportFormat::kCsv},
      {"html", ExportFormat::kHtml},
  };
  // The match is case-sensitive, and an unknown name leaves format as it was.
  for (const auto& [known, value] : kNames) {
    if (name != known) continue;
    format = value;
    return true;
  }
  return false;
}

std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, std::string& out,
                                               bool files_only) {
  switch (format) {
    case ExportFormat::kJson: return std::make_unique<JsonWriter>(out);
    case ExportFormat::kCsv: return std::make_unique<CsvWriter>(out, files_only);
    case ExportFormat::kHtml: return std::make_unique<HtmlWriter>(out);
    // Plain text has no writer here and yields null, so a caller must handle kText before using
    // the result.
    case ExportFormat::kText: break;
  }
  return nullptr;
}

}  // namespace tamberlo
