// JsonWriter: the listing as the array of nested objects that tree -J
// writes, with sizes as numbers of bytes, ISO 8601 UTC times, each folder's
// totals and its read error, and always valid UTF-8: a name that is not
// carries its exact bytes in "name_hex" as well.
#pragma once

#include <string>

#include "listing_export/export_writer.h"

namespace tamberlo {

class JsonWriter : public ExportWriter {
 public:
  /// Appends the text to out, which the caller empties as it likes.
  explicit JsonWriter(std::string& out) : out_(out) {}

  void Begin(std::string_view title) override;
  void FolderOpen(const ExportEntry& folder) override;
  void LastLevelFolder(const ExportEntry& folder) override;
  void File(const ExportEntry& file) override;
  void FolderClose(const ExportTotals& totals, int error) override;
  void End(const ExportTotals& whole) override;

 private:
  /// The object's opening brace up to its time, on a line of its own.
  void OpenObject(const char* type, const ExportEntry& entry);
  void NextLine();

  std::string& out_;
  std::string name_;  ///< scratch: a name made valid UTF-8
  int depth_ = 1;
  bool first_ = true;  ///< no element yet in the innermost array
};

}  // namespace tamberlo
