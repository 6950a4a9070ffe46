#include "cover_window/cover_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cover/folder_scan.h"
#include "cover/listing_bytes.h"
#include "cover_layout/listing_title.h"
#include "cover_layout/known_kinds.h"
#include "cover_window/cover_messages.h"
#include "platform/gui/pane/memo.h"

namespace tamberlo {
namespace {

// The whole file, or enough of it to refuse it: 0, or the error number of
// the failure. A folder opens but cannot be read (EISDIR). A FIFO is opened
// without waiting for a writer; with none, it reads as empty.
int ReadAll(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  // Reads wait again, as a writer that has come may still be writing.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  const int failure = cover::ReadListingBytes(file, bytes);
  std::fclose(file);
  return failure;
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
  std::string bytes;
  if (const int failure = ReadAll(path, bytes)) {
    error = FileFailureReason(failure, false);
    return false;
  }
  if (const cover::NotAListing why = cover::WhyNotAListing(bytes); why != cover::NotAListing::kNo) {
    error = NotAListingReason(why);
    return false;
  }
  std::vector<cover::ListingLine> lines;
  std::string parse_error;
  cover::ParseListing(bytes, lines, parse_error);
  listing.title = cover::ListingFileTitle(std::nullopt, path);
  cover::DropTitleLine(lines, listing.title);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
  listing.kinds_known = false;
  return true;
}

}  // namespace tamberlo
