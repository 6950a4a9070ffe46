// CsvWriter: one row per entry, RFC 4180 with CR LF rows, in UTF-8 with a
// byte order mark so that a spreadsheet takes the names for UTF-8:
//   path,name,type,size,modified
// path is the entry's path inside the listed folder ("/" for the folder
// itself); type is "directory" or "file"; size in bytes; modified in ISO
// 8601 UTC. A name that a spreadsheet would run as a formula (= + - @, a tab
// or a CR first) is written after a "'", as spreadsheets themselves mark
// text; its path is left whole.
#pragma once

#include <string>

#include "listing_export/export_writer.h"

namespace tamberlo {

class CsvWriter : public ExportWriter {
 public:
  /// files_only leaves the folders' rows out (-f).
  CsvWriter(std::string& out, bool files_only) : out_(out), files_only_(files_only) {}

  void Begin(std::string_view title) override;
  void FolderOpen(const ExportEntry& folder) override;
  void LastLevelFolder(const ExportEntry& folder) override;
  void File(const ExportEntry& file) override;
  void FolderClose(const ExportTotals&, int) override {}
  void End(const ExportTotals&) override {}

 private:
  void Row(const ExportEntry& entry, const char* type);
  void Field(std::string_view text);

  std::string& out_;
  const bool files_only_;
  std::string field_;  ///< scratch: a field made valid UTF-8
};

}  // namespace tamberlo
