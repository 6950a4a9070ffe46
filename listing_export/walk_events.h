// Stand-in for the walk's event interface until the engine's walk lands.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

struct EntryInfo {
  std::int64_t size = -1;
  std::int64_t mtime = 0;
  bool known = false;
};

class WalkSink {
 public:
  virtual ~WalkSink() = default;
  virtual void FolderBegin(const std::string& name, const EntryInfo& info, bool start) = 0;
  virtual void BeforeFolderRead() {}
  virtual void LastLevelFolder(const std::string& name, const EntryInfo& info) = 0;
  virtual void File(const std::string& name, const EntryInfo& info) = 0;
  virtual void FolderUnreadable(const std::string& path, int error) = 0;
  virtual void FolderEnd(bool complete) = 0;
};

}  // namespace tamberlo
