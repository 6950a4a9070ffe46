// ReadAheadEnumerator: the file system's enumeration for a walk that wants
// every entry's size and time. Looking at each entry costs far more than
// reading the folder, so helper threads read the tree's folders, with their
// entries' sizes and times, ahead of the walk and in its order; the walk
// takes each folder's read when it comes to it, waits for one under way, and
// reads any other itself. What it yields is what the file system's own
// enumeration yields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/find_files.h"

namespace tamberlo {

class ReadAheadEnumerator : public DirectoryEnumerator {
 public:
  /// The most entries read ahead and not yet taken by the walk.
  static constexpr std::size_t kAheadEntries = 65536;

  /// Reads ahead below start (the walk's start folder, as it names it) down
  /// to the walk's levels (1: the start folder alone), on helpers threads.
  ReadAheadEnumerator(const std::string& start, std::int32_t levels, unsigned helpers = HelpersHere(),
                      std::size_t ahead_entries = kAheadEntries);
  /// Stops the helpers and waits for each to finish the folder it reads.
  ~ReadAheadEnumerator() override;
  ReadAheadEnumerator(const ReadAheadEnumerator&) = delete;
  ReadAheadEnumerator& operator=(const ReadAheadEnumerator&) = delete;

  /// A folder read with its sizes and times comes from the helpers when they
  /// read it whole; anything else is read here, as the system would.
  int ReadFolder(FolderRead& folder) override;

  /// Helper threads for this machine: one a processor, at most four.
  static unsigned HelpersHere();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> helpers_;
};

}  // namespace tamberlo
