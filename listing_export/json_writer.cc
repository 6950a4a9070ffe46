/*
 * Builds the JSON text piece by piece, straight into the caller's string. FolderOpen leaves an
 * object and its "contents" array open, the calls that follow fill that array, and FolderClose
 * ends both and adds the totals, so the calls must nest as the folders do. depth_ sets the
 * indentation, and first_ tells whether the next element goes without a comma. Begin opens the
 * outer array and End closes it after a last report object.
 */
#include "listing_export/json_writer.h"

#include <cstring>

#include "listing_export/export_text.h"

namespace tamberlo {
namespace {

// text is valid UTF-8. Control characters, C1 and DEL included, are escaped
// so that no reader or terminal acts on them.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Start of the bytes not yet copied: plain stretches are copied whole, at an escape or at the
  // end.
  std::size_t run = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    unsigned code;
    std::size_t length = 1;
    if (byte == '"' || byte == '\\') {
      code = byte;
    } else if (byte < 0x20 || byte == 0x7F) {
      code = byte;
    } else if (byte == 0xC2 && pos + 1 < text.size() &&
               static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
      // C1 controls take two bytes in UTF-8: C2 85 is U+0085. The code stays below A0, so two hex
      // digits after u00 are enough.
      code = static_cast<unsigned char>(text[pos + 1]);
      length = 2;
    } else {
      continue;
    }
    out.append(text.substr(run, pos - run));
    out += '\\';
    switch (code) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += kHex[code >> 4];
        out += kHex[code & 0xF];
    }
    pos += length - 1;
    run = pos + 1;
  }
  out.append(text.substr(run));
  out += '"';
}

void AppendTotals(std::string& out, const ExportTotals& totals) {
  out += "\"directories\":";
  AppendNumber(out, totals.directories);
  out += ",\"files\":";
  AppendNumber(out, totals.files);
  out += ",\"bytes\":";
  AppendNumber(out, totals.bytes);
}

// The system's English description: fixed text, safe on any thread.
std::string ErrorText(int error) {
  // Null for a number the C library does not know; the number itself is then written.
  if (const char* text = strerrordesc_np(error)) return text;
  return "error " + std::to_string(error);
}

}  // namespace

void JsonWriter::Begin(std::string_view) { out_ += '['; }

void JsonWriter::NextLine() {
  if (!first_) out_ += ',';
  first_ = false;
  out_ += '\n';
  out_.append(2 * static_cast<std::size_t>(depth_), ' ');
}

void JsonWriter::OpenObject(const char* type, const ExportEntry& entry) {
  NextLine();
  out_ += "{\"type\":\"";
  out_ += type;
  out_ += "\",\"name\":";
  name_.clear();
  const bool valid = AppendValidUtf8(name_, entry.name);
  AppendJsonString(out_, name_);
  if (!valid) {
    out_ += ",\"name_hex\":\"";
    AppendHex(out_, entry.name);
    out_ += '"';
  }
  // An unknown entry gets neither size nor time. Either way the object stays open, and the caller
  // adds the contents or the closing brace.
  if (!entry.info.known) return;
  out_ += ",\"size\":";
  AppendNumber(out_, entry.info.size);
  out_ += ",\"time\":\"";
  AppendIsoTime(out_, entry.info.mtime);
  out_ += '"';
}

void JsonWriter::FolderOpen(const ExportEntry& folder) {
  OpenObject("directory", folder);
  out_ += ",\"contents\":[";
  ++depth_;
  first_ = true;
}

void JsonWriter::LastLevelFolder(const ExportEntry& folder) {
  OpenObject("directory", folder);
  out_ += '}';
}

void JsonWriter::File(const ExportEntry& file) {
  OpenObject("file", file);
  out_ += '}';
}

void JsonWriter::FolderClose(const ExportTotals& totals, int error) {
  --depth_;
  // An empty folder keeps its closing bracket on the same line.
  if (!first_) {
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(depth_), ' ');
  }
  // The folder just closed is itself an element of the array around it, so what follows there
  // needs a comma.
  first_ = false;
  out_ += "],";
  AppendTotals(out_, totals);
  if (error != 0) {
    out_ += ",\"error\":";
    AppendJsonString(out_, ErrorText(error));
  }
  out_ += '}';
}

void JsonWriter::End(const ExportTotals& whole) {
  NextLine();
  out_ += "{\"type\":\"report\",";
  AppendTotals(out_, whole);
  out_ += ",\"errors\":";
  AppendNumber(out_, whole.errors);
  out_ += "}\n]\n";
}

}  // namespace tamberlo
