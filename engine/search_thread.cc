#include "engine/search_thread.h"

namespace tamberlo {

TSearchThread* TSearchThread::Create(bool FoldersOnly, bool FilesOnly, bool IncludeRoot,
                                     bool StripExtensions, bool AllFiles, std::int32_t Levels,
                                     const std::string& StartFolder,
                                     const std::string& FilterText, ScanOwner& owner) {
  return Create(FoldersOnly, FilesOnly, IncludeRoot, StripExtensions, AllFiles, Levels,
                StartFolder, FilterText, owner, ScanSeams{});
}

TSearchThread* TSearchThread::Create(bool FoldersOnly, bool FilesOnly, bool IncludeRoot,
                                     bool StripExtensions, bool AllFiles, std::int32_t Levels,
                                     const std::string& StartFolder,
                                     const std::string& FilterText, ScanOwner& owner,
                                     const ScanSeams& seams) {
  const ScanOptions options{FoldersOnly, FilesOnly, IncludeRoot, StripExtensions,
                            AllFiles,    Levels,    StartFolder};
  auto* job = new TSearchThread(
      options, FilterText, owner,
      seams.enumerator != nullptr ? *seams.enumerator : DirectoryEnumerator::System());
  if (seams.stop_before_start) job->Terminate();
  try {
    job->Start();
  } catch (...) {
    delete job;
    throw;
  }
  return job;
}

TSearchThread::TSearchThread(const ScanOptions& options, const std::string& filter_text,
                             ScanOwner& owner, DirectoryEnumerator& enumerator)
    : FilterText(filter_text),
      FoldersOnly(options.FoldersOnly),
      FilesOnly(options.FilesOnly),
      IncludeRoot(options.IncludeRoot),
      StripExtensions(options.StripExtensions),
      AllFiles(options.AllFiles),
      Levels(options.Levels),
      StartFolder(options.StartFolder),
      StatusText(kScanFinished),
      owner_(owner),
      enumerator_(enumerator) {}

// The worker may still be returning from its last WakeUp; it must be gone
// before any member is destroyed.
TSearchThread::~TSearchThread() { WaitFor(); }

// Threads start at normal priority here, so there is no priority to set.
void TSearchThread::Execute() {
  try {
    ScanFolder(StartFolder, Levels);
  } catch (...) {
    // An error ends the walk silently; the scan ends like any other.
  }
  if (hand_off_.PutEnd()) owner_.WakeUp(*this);
}

void TSearchThread::Write(std::string line) {
  if (hand_off_.PutLine(std::move(line))) owner_.WakeUp(*this);
}

bool TSearchThread::Drain() {
  bool ended = false;
  hand_off_.TakeAll(drained_, ended);
  for (const std::string& line : drained_) owner_.AddLine(line);
  if (!ended) return false;
  WaitFor();
  try {
    owner_.ScanEnded(StatusText);
  } catch (...) {
    delete this;
    throw;
  }
  delete this;
  return true;
}

void TSearchThread::Abandon() {
  Terminate();
  WaitFor();
  delete this;
}

}  // namespace tamberlo
