#include "listing_export/html_writer.h"

#include <cerrno>

#include "listing_export/export_text.h"
#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

// The page shows times to the minute, in UTC as the other formats do.
void AppendShortTime(std::string& out, std::int64_t seconds) {
  const std::size_t at = out.size();
  AppendIsoTime(out, seconds);
  out.resize(out.size() - 4);  // ":SSZ"
  out[out.find('T', at)] = ' ';
}

// The page speaks Russian; the reasons a folder goes unread on a disc are few.
const char* ReadFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "нет доступа";
    case ENAMETOOLONG: return "слишком глубоко";
    case EIO: return "ошибка чтения диска";
    default: return "ошибка чтения";
  }
}

}  // namespace

void HtmlWriter::Text(std::string_view bytes) {
  shown_ = ShownUtf8(bytes, ControlChars::kReplace);
  std::size_t run = 0;
  for (std::size_t pos = 0; pos < shown_.size(); ++pos) {
    const char c = shown_[pos];
    if (c != '&' && c != '<' && c != '>') continue;
    out_.append(shown_, run, pos - run);
    out_ += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    run = pos + 1;
  }
  out_.append(shown_, run);
}

void HtmlWriter::Begin(std::string_view title) {
  out_ += "<!DOCTYPE html>\n<html lang=ru><head><meta charset=utf-8>"
          "<meta name=viewport content=\"width=device-width\"><title>";
  Text(title);
  out_ += "</title><style>";
  out_ += kPageStyle;
  out_ += "</style></head><body><header><h1>";
  Text(title);
  out_ += "</h1><input id=q type=search placeholder=\"Поиск по имени\" aria-label=\"Поиск по имени\" "
          "hidden><p id=n></p><ol id=r hidden></ol></header>\n<ul class=t>";
}

void HtmlWriter::FolderOpen(const ExportEntry& folder) {
  EndFiles();
  out_ += folder.start ? "<li class=d><details open><summary>" : "<li class=d><details><summary>";
  Text(folder.name);
  out_ += "\n</summary><ul>";
}

void HtmlWriter::LastLevelFolder(const ExportEntry& folder) {
  EndFiles();
  out_ += "<li class=l>";
  Text(folder.name);
  out_ += '\n';
}

// A folder's files are the lines of one block of preformatted text: an
// element per file would give the browser two nodes to build per file, which
// at half a million files is most of the time the page takes to open. Each
// line is the time and size, a tab, then the name; a name holds no tab.
void HtmlWriter::File(const ExportEntry& file) {
  if (!in_files_) {
    out_ += "<li class=f><pre>";
    in_files_ = true;
  }
  if (file.info.known) {
    AppendShortTime(out_, file.info.mtime);
    out_ += ' ';
    AppendNumber(out_, file.info.size);
  }
  out_ += '\t';
  Text(file.name);
  out_ += '\n';
}

void HtmlWriter::EndFiles() {
  if (in_files_) out_ += "</pre>";
  in_files_ = false;
}

void HtmlWriter::Totals(const ExportTotals& totals) {
  out_ += "папок: ";
  AppendNumber(out_, totals.directories);
  out_ += " · файлов: ";
  AppendNumber(out_, totals.files);
  out_ += " · байт: ";
  AppendNumber(out_, totals.bytes);
}

void HtmlWriter::FolderClose(const ExportTotals& totals, int error) {
  EndFiles();
  out_ += "</ul></details><small>";
  Totals(totals);
  if (error != 0) {
    out_ += " · не прочитана: ";
    out_ += ReadFailure(error);
  }
  out_ += "\t\n</small>";
}

void HtmlWriter::End(const ExportTotals& whole) {
  EndFiles();
  out_ += "</ul>\n<footer>Всего: ";
  Totals(whole);
  if (whole.errors > 0) {
    out_ += " · не прочитано папок: ";
    AppendNumber(out_, whole.errors);
  }
  out_ += ". Время — UTC.</footer>\n<script>";
  out_ += kPageScript;
  out_ += "</script></body></html>\n";
}

}  // namespace tamberlo
