// The listing's formats as a command line names them, and the writer of each.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "listing_export/export_writer.h"

namespace tamberlo {

enum class ExportFormat { kText, kJson, kCsv, kHtml };

/// "text", "json", "csv" or "html" (exactly so): true with format set.
bool ParseExportFormat(std::string_view name, ExportFormat& format);

/// The writer of format (not kText), appending to out; files_only as -f.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, std::string& out,
                                               bool files_only);

}  // namespace tamberlo
