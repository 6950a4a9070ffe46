#include "cover_window/cover_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cover/folder_scan.h"
#include "cover/listing_file.h"
#include "cover_layout/listing_title.h"
#include "cover_layout/known_kinds.h"
#include "cover_window/cover_messages.h"
#include "platform/gui/pane/memo.h"

namespace tamberlo {
namespace {

// The file open for reading, or null with errno set. A FIFO is opened
// without waiting for a writer; with none, it reads as empty.
std::FILE* OpenWithoutWaiting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Reads wait again, as a writer that has come may still be writing.
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0
                        ? nullptr
                        : ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

// The one place that reads the pane: each line with the kind the walk told.
CoverListing ListingOfPane(const TMemo& pane, const std::string& folder) {
  std::vector<std::string> texts;
  std::vector<LineKind> kinds;
  texts.reserve(pane.Count());
  kinds.reserve(pane.Count());
  for (std::size_t i = 0; i < pane.Count(); ++i) {
    texts.push_back(pane.Line(i));
    kinds.push_back(pane.Kind(i));
  }
  cover::KnownListing known = cover::FromKnownKinds(texts, kinds);
  CoverListing listing;
  listing.title = !known.title.empty() ? std::move(known.title) : cover::FolderTitle(folder);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(known.lines));
  listing.kinds_known = true;
  return listing;
}

bool ReadListingFile(const std::string& path, CoverListing& listing, std::string& error) {
  std::FILE* stream = OpenWithoutWaiting(path);
  if (stream == nullptr) {
    error = FileFailureReason(errno, false);
    return false;
  }
  auto file = cover::ListingFromStream(stream, path, std::nullopt);
  std::fclose(stream);
  if (!file) {
    error = file.why().read_error != 0 ? FileFailureReason(file.why().read_error, false)
                                       : NotAListingReason(file.why().not_a_listing);
    return false;
  }
  listing.title = std::move(file->title);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(file->lines));
  listing.kinds_known = false;
  return true;
}

}  // namespace tamberlo
