// RecordingSink: a walk's events as lines, for tests that compare whole walks.
#pragma once

#include <string>
#include <vector>

#include "engine/walk_sink.h"

namespace tamberlo {

using Events = std::vector<std::string>;

/// Records each event as one line; an entry's info follows its name as
/// "size@mtime" when known. stop_at names a FolderBegin after which the
/// walk is asked to stop.
class RecordingSink : public WalkSink {
 public:
  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override {
    events.push_back((start ? "start " : "begin ") + name + Info(info));
    if (name == stop_at) stop = true;
  }
  void BeforeFolderRead() override { ++reads_announced; }
  void LastLevelFolder(const std::string& name, const EntryInfo& info) override {
    events.push_back("last " + name + Info(info));
  }
  void File(const std::string& name, const EntryInfo& info) override {
    events.push_back("file " + name + Info(info));
  }
  void FolderUnreadable(const std::string& path, int error) override {
    events.push_back("unread " + path + " " + std::to_string(error));
  }
  void FolderEnd(bool complete) override { events.push_back(complete ? "end" : "cut"); }

  Events events;
  std::string stop_at;
  bool stop = false;
  int reads_announced = 0;

 private:
  // Built piece by piece: GCC 12 misjudges a sum of strings here at -O3.
  static std::string Info(const EntryInfo& info) {
    if (!info.known) return "";
    std::string text(" ");
    text += std::to_string(info.size);
    text += '@';
    text += std::to_string(info.mtime);
    return text;
  }
};

}  // namespace tamberlo
