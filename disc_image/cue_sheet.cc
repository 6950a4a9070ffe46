#include "disc_image/cue_sheet.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "disc_image/descriptor_file.h"
#include "disc_image/name_in_folder.h"
#include "platform/core/letter_case.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

constexpr std::uint32_t kFramesPerSecond = 75;

struct Mode {
  std::string_view name;
  bool audio;
  SectorFormat format;
};

// CDG is audio with its subchannel (karaoke's pictures) after each sector;
// CD-i tracks are Mode 2 sectors.
constexpr Mode kModes[] = {
    {"AUDIO", true, {2352, 0}},       {"CDG", true, {2448, 0}},
    {"MODE1/2048", false, kPlain},    {"MODE1/2352", false, kRawMode1},
    {"MODE2/2336", false, kMode2Headless}, {"MODE2/2352", false, kRawMode2},
    {"CDI/2336", false, kMode2Headless},   {"CDI/2352", false, kRawMode2},
};

/// A file the sheet names, as found on disk.
struct SheetFile {
  std::string path;
  /// Holds sectors (BINARY, MOTOROLA) rather than encoded sound (WAVE...).
  bool sectors = true;
};

/// A track as the sheet gives it, before its bytes are placed.
struct SheetTrack {
  LayoutTrack track;
  std::size_t file = 0;
  std::optional<std::uint64_t> pregap_frame;  ///< INDEX 00, in the same file
  std::optional<std::uint64_t> start_frame;   ///< INDEX 01
};

// The words of a line; a quoted word keeps its blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      // \" stands for a quote inside the word.
      std::string word;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') ++i;
        word += line[i];
      }
      words.push_back(std::move(word));
      ++i;
    } else {
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

bool Digits(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value <= limit;
}

// "mm:ss:ff" as a count of frames.
bool Frames(std::string_view text, std::uint64_t& frames) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  std::uint64_t minutes = 0, seconds = 0, frame = 0;
  if (second == std::string_view::npos || !Digits(text.substr(0, first), 9999, minutes) ||
      !Digits(text.substr(first + 1, second - first - 1), 59, seconds) ||
      !Digits(text.substr(second + 1), kFramesPerSecond - 1, frame))
    return false;
  frames = (minutes * 60 + seconds) * kFramesPerSecond + frame;
  return true;
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file a FILE line names, found as the system the sheet was written on
// would find it: Windows has "\" for "/" and no letter case in names.
// Sheets written elsewhere often name their file by a path of the machine
// they were made on ("C:\rips\disc.bin"): the name alone, beside the sheet,
// is what is meant then. Returns the path found, else the path as named
// (for the fault that names it), or false with fault set when the name
// matches more than one file.
bool FindFile(const std::string& folder, std::string named, std::string& path,
              std::string& fault) {
  for (char& c : named)
    if (c == '\\') c = '/';
  const bool foreign = named.size() >= 2 && named[1] == ':';
  const std::string as_named = !named.empty() && named[0] == '/' ? named : folder + named;
  if (IsRegular(as_named)) {
    path = as_named;
    return true;
  }
  NameInFolder found;
  if (!foreign && named[0] != '/') found = FindBelow(folder, named);
  if (found.path.empty() && found.candidates.empty()) {
    const std::size_t cut = named.find_last_of('/');
    found = FindInFolder(folder, cut == std::string::npos ? named : named.substr(cut + 1));
  }
  if (!found.candidates.empty()) {
    fault = Format(Tr("FILE '%s' matches more than one file: %s"), named.c_str(), ListNames(found.candidates).c_str());
    return false;
  }
  path = found.path.empty() ? as_named : found.path;
  return true;
}

// Display text as written, but for control bytes, which have no place in
// the name a title becomes.
std::string TitleText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = c == '\t' ? ' ' : '_';
  return text;
}

class SheetReader {
 public:
  SheetReader(const std::string& path, TrackLayout& layout)
      : path_(path), folder_(FolderOf(path)), layout_(layout) {}

  bool Read(std::string_view text, std::string& fault);

 private:
  bool Line(const std::vector<std::string>& words);
  bool Place(std::string& fault);
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }
  bool Fail(const std::string& what, std::string& fault) const {
    fault = Format(Tr("cue sheet '%s': %s"), path_.c_str(), what.c_str());
    return false;
  }

  const std::string& path_;
  const std::string folder_;
  TrackLayout& layout_;
  std::vector<SheetFile> files_;
  std::vector<SheetTrack> tracks_;
  std::size_t line_number_ = 0;
  std::string fault_;
};

bool SheetReader::Read(std::string_view text, std::string& fault) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number_;
    const std::vector<std::string> words = Words(line);
    if (!words.empty() && !Line(words)) {
      fault = Format(Tr("cue sheet '%s', line %zu: %s"), path_.c_str(), line_number_, fault_.c_str());
      return false;
    }
  }
  if (tracks_.empty()) {
    fault = Format(Tr("cue sheet '%s' names no track"), path_.c_str());
    return false;
  }
  return Place(fault);
}

bool SheetReader::Line(const std::vector<std::string>& words) {
  const std::string& command = words[0];
  const auto is = [&](std::string_view name) { return SameIgnoringCase(command, name); };
  if (is("FILE")) {
    if (words.size() < 2 || words[1].empty()) return Fail(Tr("FILE names no file"));
    const bool sectors = words.size() < 3 || SameIgnoringCase(words[2], "BINARY") ||
                         SameIgnoringCase(words[2], "MOTOROLA");
    std::string path, fault;
    if (!FindFile(folder_, words[1], path, fault)) return Fail(fault);
    files_.push_back({path, sectors});
    return true;
  }
  if (is("TRACK")) {
    std::uint64_t number = 0;
    if (words.size() < 3 || !Digits(words[1], 99, number) || number == 0)
      return Fail(Tr("TRACK needs a number from 1 to 99 and a mode"));
    if (files_.empty()) return Fail(Tr("TRACK comes before any FILE"));
    if (!tracks_.empty() && number <= static_cast<std::uint64_t>(tracks_.back().track.number))
      return Fail(Tr("track numbers must rise"));
    SheetTrack sheet;
    sheet.track.number = static_cast<int>(number);
    sheet.file = files_.size() - 1;
    const Mode* mode = nullptr;
    for (const Mode& known : kModes)
      if (SameIgnoringCase(words[2], known.name)) mode = &known;
    if (mode == nullptr) return Fail(Format(Tr("unknown track mode '%s'"), words[2].c_str()));
    sheet.track.audio = mode->audio;
    sheet.track.format = mode->format;
    if (!sheet.track.audio && !files_.back().sectors) return Fail(Tr("a data track in a sound file"));
    tracks_.push_back(std::move(sheet));
    return true;
  }
  if (is("INDEX")) {
    std::uint64_t index = 0, frames = 0;
    if (words.size() < 3 || !Digits(words[1], 99, index) || !Frames(words[2], frames))
      return Fail(Tr("INDEX needs a number and a time mm:ss:ff"));
    if (tracks_.empty()) return Fail(Tr("INDEX comes before any TRACK"));
    SheetTrack& track = tracks_.back();
    if (index == 0) {
      track.pregap_frame = frames;
      track.file = files_.size() - 1;
    } else if (index == 1) {
      if (track.start_frame) return Fail(Tr("INDEX 01 given twice"));
      // The pregap counts in the track's own file only when it lies there.
      if (track.file != files_.size() - 1) track.pregap_frame.reset();
      track.file = files_.size() - 1;
      track.start_frame = frames;
      if (track.pregap_frame && *track.pregap_frame > frames)
        return Fail(Tr("INDEX 00 comes after INDEX 01"));
    }
    return true;
  }
  if (is("PREGAP") || is("POSTGAP")) {
    std::uint64_t frames = 0;
    if (words.size() < 2 || !Frames(words[1], frames)) return Fail(Format(Tr("%s needs a time mm:ss:ff"), command.c_str()));
    return true;
  }
  if (is("CATALOG")) {
    std::uint64_t ignored = 0;
    if (words.size() != 2 || words[1].size() != 13 ||
        !Digits(words[1].substr(0, 6), 999999, ignored) ||
        !Digits(words[1].substr(6, 6), 999999, ignored) ||
        !Digits(words[1].substr(12), 9, ignored))
      return Fail(Tr("CATALOG needs a number of 13 digits"));
    return true;
  }
  if (is("TITLE") || is("PERFORMER")) {
    const std::string value = TitleText(words.size() < 2 ? std::string() : words[1]);
    const bool title = is("TITLE");
    if (tracks_.empty())
      (title ? layout_.title : layout_.performer) = value;
    else
      (title ? tracks_.back().track.title : tracks_.back().track.performer) = value;
  }
  return true;
}

// Gives each track its byte offset: the sectors before it in its file are
// counted at the size of the track they belong to, since one file may hold
// tracks of different sizes.
bool SheetReader::Place(std::string& fault) {
  // A sheet renamed after burning still names the old file: the data file
  // named as the sheet now is, beside it, is the one meant.
  if (files_.size() == 1 && !IsRegular(files_[0].path)) {
    const std::string extension = ExtensionOf(files_[0].path);
    const NameInFolder own =
        FindInFolder(folder_, StemOf(path_) + "." + (extension.empty() ? "bin" : extension));
    if (!own.candidates.empty())
      return Fail(Format(Tr("the data file of its name is more than one: %s"), ListNames(own.candidates).c_str()),
                  fault);
    if (!own.path.empty() && own.path != path_) files_[0].path = own.path;
  }
  std::vector<std::uint64_t> sizes(files_.size());
  for (std::size_t f = 0; f < files_.size(); ++f) {
    const SheetTrack* previous = nullptr;
    std::uint64_t previous_byte = 0;
    for (SheetTrack& sheet : tracks_) {
      if (sheet.file != f) continue;
      LayoutTrack& track = sheet.track;
      const std::string number = std::to_string(track.number);
      // A track given by its INDEX 00 alone starts there, without a pregap.
      if (!sheet.start_frame) std::swap(sheet.start_frame, sheet.pregap_frame);
      if (!sheet.start_frame) return Fail(Format(Tr("track %s has no INDEX 01"), number.c_str()), fault);
      if (previous == nullptr && !DataFileSize(files_[f].path, sizes[f], fault))
        return Fail(fault, fault);
      track.file = files_[f].path;
      if (!files_[f].sectors) continue;
      const std::uint64_t first = sheet.pregap_frame.value_or(*sheet.start_frame);
      std::uint64_t byte = first * track.format.size;
      if (previous != nullptr) {
        if (first < *previous->start_frame)
          return Fail(Format(Tr("track %d starts before track %d"), track.number,
                             previous->track.number),
                      fault);
        byte = previous_byte +
               (first - previous->pregap_frame.value_or(*previous->start_frame)) *
                   previous->track.format.size;
      }
      track.pregap = (*sheet.start_frame - first) * track.format.size;
      track.offset = byte + track.pregap;
      previous = &sheet;
      previous_byte = byte;
    }
  }
  for (SheetTrack& sheet : tracks_) layout_.tracks.push_back(std::move(sheet.track));
  for (std::size_t f = 0; f < files_.size(); ++f) {
    if (!files_[f].sectors) continue;
    const std::string counted = CountSectors(layout_.tracks, files_[f].path, sizes[f]);
    if (!counted.empty()) return Fail(counted, fault);
  }
  return true;
}

}  // namespace

bool ReadCueSheet(const std::string& path, TrackLayout& layout, std::string& fault) {
  std::string text;
  if (!ReadDescriptorFile(path, text, fault)) return false;
  layout = {};
  SheetReader reader(path, layout);
  return reader.Read(text, fault);
}

}  // namespace tamberlo
