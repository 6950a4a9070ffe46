// TempTree: a real folder tree under the temporary folder, made in one line
// per test and removed with everything in it when the test ends.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tamberlo {

class TempTree {
 public:
  /// Makes an empty root, then each entry below it: a name ending in "/" is a
  /// folder, any other a file; parents are made as needed.
  explicit TempTree(std::initializer_list<std::string_view> entries = {});
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  /// The root (no trailing "/"), or root + "/" + relative.
  std::string Path(std::string_view relative = {}) const;
  void Add(std::string_view relative);
  /// A symbolic link at relative pointing to target (as given, relative or absolute).
  void Link(std::string_view target, std::string_view relative);
  void Fifo(std::string_view relative);
  /// A chain of depth folders in the folder at relative (empty: the root),
  /// each named name and holding the next, made one below the other so that
  /// it may reach deeper than any path the system takes; the deepest holds
  /// an empty file named last_file, or nothing when that is empty.
  void AddChain(std::string_view relative, const std::string& name, int depth,
                const std::string& last_file = {});

 private:
  std::string root_;
};

}  // namespace tamberlo
