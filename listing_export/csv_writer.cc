/*
 * Turns listing events into CSV rows appended to the caller's string. Row makes each text field
 * valid UTF-8 in the scratch string field_, then Field quotes it where needed.
 */
#include "listing_export/csv_writer.h"

#include "listing_export/export_text.h"

namespace tamberlo {
namespace {

bool StartsFormula(std::string_view name) {
  return !name.empty() && std::string_view("=+-@\t\r").find(name.front()) != std::string_view::npos;
}

// A field with a comma, a quote or any control character goes in quotes;
// inside them a quote is doubled.
bool NeedsQuotes(std::string_view text) {
  for (const char c : text)
    if (c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

void CsvWriter::Begin(std::string_view) { out_ += "\xEF\xBB\xBFpath,name,type,size,modified\r\n"; }

void CsvWriter::FolderOpen(const ExportEntry& folder) {
  if (!files_only_) Row(folder, "directory");
}

void CsvWriter::LastLevelFolder(const ExportEntry& folder) {
  if (!files_only_) Row(folder, "directory");
}

void CsvWriter::File(const ExportEntry& file) { Row(file, "file"); }

void CsvWriter::Field(std::string_view text) {
  if (!NeedsQuotes(text)) {
    out_ += text;
    return;
  }
  // The name a"b comes out as "a""b".
  out_ += '"';
  for (const char c : text) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void CsvWriter::Row(const ExportEntry& entry, const char* type) {
  field_.clear();
  // The start folder is "/" whatever its name; an entry directly inside it has an empty parent and
  // becomes "/name".
  if (entry.start) {
    field_ += '/';
  } else {
    AppendValidUtf8(field_, entry.parent);
    field_ += '/';
    AppendValidUtf8(field_, entry.name);
  }
  Field(field_);
  out_ += ',';
  field_.clear();
  // The mark goes in before quoting, so it ends up inside the quotes.
  if (StartsFormula(entry.name)) field_ += '\'';
  AppendValidUtf8(field_, entry.name);
  Field(field_);
  out_ += ',';
  out_ += type;
  out_ += ',';
  if (entry.info.known) {
    AppendNumber(out_, entry.info.size);
    out_ += ',';
    AppendIsoTime(out_, entry.info.mtime);
  } else {
    // Size and time stay empty, but the comma between them keeps the row at five columns.
    out_ += ',';
  }
  out_ += "\r\n";
}

}  // namespace tamberlo
