#include "platform/core/read_ahead_enumerator.h"

#include <limits.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>


namespace tamberlo {

struct ReadAheadEnumerator::Shared {
  enum class State { kQueued, kReading, kDone, kFailed };
  struct Folder {
    State state = State::kQueued;
    std::int32_t depth = 0;
    FolderSnapshot snapshot;
    std::size_t entries = 0;
  };

  Shared(std::int32_t levels, std::size_t ahead_limit) : levels(levels), ahead_limit(ahead_limit) {}

  /// Queues the walked subfolders of the folder at path, to be read next and
  /// in the walk's order. A path longer than the system opens is left to the
  /// walk, which opens each folder from its parent. Holds mutex.
  void QueueSubfolders(const std::string& path, std::int32_t depth, const std::vector<std::string>& names) {
    if (depth + 1 >= levels) return;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      std::string child = path;
      AppendToPath(child, *name);
      if (child.size() >= PATH_MAX) continue;
      if (!folders.try_emplace(child, Folder{State::kQueued, depth + 1, {}, 0}).second) continue;
      queue.push_front(std::move(child));
    }
  }

  void Help() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return quit || (!queue.empty() && ahead < ahead_limit); });
      if (quit) return;
      const std::string path = std::move(queue.front());
      queue.pop_front();
      const auto found = folders.find(path);
      // The walk came to it first and read it itself.
      if (found == folders.end() || found->second.state != State::kQueued) continue;
      found->second.state = State::kReading;
      const std::int32_t depth = found->second.depth;
      lock.unlock();
      FolderSnapshot snapshot;
      std::vector<std::string> subfolders;
      bool read = false;
      try {
        read = ReadFolderAt(path, true, snapshot) == 0;
        if (read) subfolders = WalkedSubfolders(snapshot);
      } catch (...) {
        // Out of memory: the walk reads this one itself.
        read = false;
      }
      lock.lock();
      Folder& folder = folders.at(path);
      if (read) {
        folder.state = State::kDone;
        folder.entries = EntryCount(snapshot);
        folder.snapshot = std::move(snapshot);
        ahead += folder.entries;
        QueueSubfolders(path, depth, subfolders);
      } else {
        folder.state = State::kFailed;
      }
      changed.notify_all();
    }
  }

  const std::int32_t levels;
  const std::size_t ahead_limit;
  std::mutex mutex;
  /// A read ended or was taken, or the helpers are to stop.
  std::condition_variable changed;
  /// Every folder queued and not yet taken by the walk, by path.
  std::unordered_map<std::string, Folder> folders;
  /// Paths to read, the next first.
  std::deque<std::string> queue;
  /// Entries in folders read and not yet taken.
  std::size_t ahead = 0;
  bool quit = false;
};

ReadAheadEnumerator::ReadAheadEnumerator(const std::string& start, std::int32_t levels, unsigned helpers,
                                         std::size_t ahead_entries)
    : shared_(std::make_shared<Shared>(levels, ahead_entries)) {
  if (levels < 1) return;
  shared_->folders.try_emplace(start, Shared::Folder{});
  shared_->queue.push_back(start);
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      helpers_.emplace_back([shared = shared_] { shared->Help(); });
    } catch (const std::system_error&) {
      // Fewer helpers, or none: the walk reads what they do not.
      break;
    }
  }
}

ReadAheadEnumerator::~ReadAheadEnumerator() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->quit = true;
  }
  shared_->changed.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

int ReadAheadEnumerator::ReadFolder(FolderRead& folder) {
  if (!folder.with_info || helpers_.empty()) return DirectoryEnumerator::ReadFolder(folder);
  std::unique_lock lock(shared_->mutex);
  // Nothing is queued or under way, and so nothing more will be: the path,
  // whose making costs as much as the folder is deep, is not needed.
  if (shared_->folders.empty()) {
    lock.unlock();
    return DirectoryEnumerator::ReadFolder(folder);
  }
  lock.unlock();
  const std::string path = folder.Path();
  lock.lock();
  auto found = shared_->folders.end();
  // The helpers add folders while this waits, which may move them all.
  shared_->changed.wait(lock, [&] {
    found = shared_->folders.find(path);
    return found == shared_->folders.end() || found->second.state != Shared::State::kReading;
  });
  // Reached through a link, or beyond the levels read ahead.
  if (found == shared_->folders.end()) {
    lock.unlock();
    return DirectoryEnumerator::ReadFolder(folder);
  }
  Shared::Folder taken = std::move(found->second);
  shared_->folders.erase(found);
  if (taken.state == Shared::State::kDone) {
    shared_->ahead -= taken.entries;
    shared_->changed.notify_all();
    lock.unlock();
    if (AdoptFolderRead(folder, taken.snapshot) == 0) return 0;
    return DirectoryEnumerator::ReadFolder(folder);
  }
  // Not read yet, or not readable ahead: read here, as the walk reports its
  // errors, and what lies below is read ahead again.
  lock.unlock();
  const int error = DirectoryEnumerator::ReadFolder(folder);
  const std::vector<std::string> subfolders = WalkedSubfolders(folder);
  lock.lock();
  shared_->QueueSubfolders(path, taken.depth, subfolders);
  shared_->changed.notify_all();
  return error;
}

unsigned ReadAheadEnumerator::HelpersHere() {
  // The walk mostly waits for the helpers' looks, which are most of the
  // work: one helper a processor.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

}  // namespace tamberlo
