// HtmlWriter: the listing as one self-contained page for a person: the
// folder tree as nested lists of <details> (readable without JavaScript),
// each folder's files as lines of text with their times and sizes, each
// folder's totals and the whole listing's, and a search box (the page's
// script) that filters names as the user types. Rows carry no end tags and
// nothing between them: at half a million entries every byte and every node
// counts. A folder's name ends in a line break, a file's line is "time size",
// a tab and the name, and a folder's totals end in a tab and a line break, so
// that the script tells names from the rest by the text alone: a shown name
// holds no control character.
#pragma once

#include <string>

#include "listing_export/export_writer.h"

namespace tamberlo {

class HtmlWriter : public ExportWriter {
 public:
  explicit HtmlWriter(std::string& out) : out_(out) {}

  void Begin(std::string_view title) override;
  void FolderOpen(const ExportEntry& folder) override;
  void LastLevelFolder(const ExportEntry& folder) override;
  void File(const ExportEntry& file) override;
  void FolderClose(const ExportTotals& totals, int error) override;
  void End(const ExportTotals& whole) override;

 private:
  /// Appends bytes as HTML text: U+FFFD for what is not UTF-8 or a control.
  void Text(std::string_view bytes);
  void Totals(const ExportTotals& totals);
  /// Ends the innermost folder's block of files, if one is open.
  void EndFiles();

  std::string& out_;
  std::string shown_;  ///< scratch: a name as it is shown
  /// True while the innermost folder's files are being written: they come
  /// after all of its folders, so a block of them ends only with the folder.
  bool in_files_ = false;
};

/// The page's style sheet and script, written into every page.
extern const char kPageStyle[];
extern const char kPageScript[];

}  // namespace tamberlo
