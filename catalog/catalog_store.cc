#include "catalog/catalog_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "catalog/schema.h"
#include "catalog/sqlite_statement.h"
#include "catalog/write_transaction.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

using Kind = CatalogError::Kind;

// Virtual machine steps between two looks at the stop flag: a few
// microseconds, so a stop is prompt and costs nothing measurable.
constexpr int kStepsPerStopCheck = 1000;
constexpr auto kBusyPause = std::chrono::milliseconds(20);


bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
      throw CatalogError(Kind::kOther,
                         Format(Tr("cannot create folder '%s': %s"), folder.c_str(), std::strerror(errno)));
  }
}

// A URI keeps a name with "?" or "#" from being read as parameters.
std::string FileUri(const std::string& path, const char* parameters) {
  std::string uri = "file:";
  static const char kHex[] = "0123456789ABCDEF";
  for (const unsigned char c : path) {
    if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + parameters;
}

const char* WhatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return N_("a folder");
  if (S_ISFIFO(mode)) return N_("a FIFO");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return N_("a device");
  if (S_ISSOCK(mode)) return N_("a socket");
  return N_("not a regular file");
}

[[noreturn]] void NotAFile(mode_t mode) {
  throw CatalogError(Kind::kNotFile, Format(Tr("not a catalogue file: it is %s"), Tr(WhatItIs(mode))));
}

std::uint32_t BigEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         std::uint32_t{bytes[3]};
}

/// What a catalogue file's first 100 bytes (SQLite's header) say.
struct Header {
  bool empty = false;  ///< no database in it yet
  bool wal_mode = false;
  std::int64_t application = 0;
  std::int64_t version = 0;
};

// Read through SQLite, the file opened as immutable (no lock, no file made
// beside it): a descriptor of the file's own, once closed, would drop every
// lock the process's other connections hold on it (the window's search and
// writer), which SQLite alone keeps track of.
Header ReadHeader(const std::string& path) {
  sqlite3* db = nullptr;
  unsigned char bytes[100] = {};
  sqlite3_int64 size = 0;
  int rc = sqlite3_open_v2(FileUri(path, "?mode=ro&immutable=1").c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_file* file = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
  if (rc == SQLITE_OK && file != nullptr && file->pMethods != nullptr) {
    rc = file->pMethods->xFileSize(file, &size);
    // A short file reads as zeros after its end.
    if (rc == SQLITE_OK && size > 0) rc = file->pMethods->xRead(file, bytes, sizeof bytes, 0);
    if (rc == SQLITE_IOERR_SHORT_READ) rc = SQLITE_OK;
  }
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw CatalogError(Kind::kOther, Format(Tr("cannot read the catalogue: %s"), message.c_str()));
  Header header;
  if (size == 0) {
    header.empty = true;
    return header;
  }
  if (size < static_cast<sqlite3_int64>(sizeof bytes) || std::memcmp(bytes, "SQLite format 3", 16) != 0)
    throw CatalogError(Kind::kNotCatalog, Tr("not a catalogue (not an SQLite database)"));
  header.wal_mode = bytes[18] == 2 && bytes[19] == 2;
  header.version = static_cast<std::int32_t>(BigEndian(bytes + 60));
  header.application = static_cast<std::int32_t>(BigEndian(bytes + 68));
  // A database with nothing in it has its one page; its size in the header
  // counts only when written by a version that keeps it (the two counters
  // agree).
  const bool size_valid = BigEndian(bytes + 24) == BigEndian(bytes + 92);
  header.empty = header.application == 0 && header.version == 0 && size_valid && BigEndian(bytes + 28) <= 1;
  return header;
}

/// Throws unless a file of application and version is a catalogue this
/// program reads: every schema from the first to its own.
void CheckVersion(std::int64_t application, std::int64_t version) {
  if (application != kCatalogApplicationId)
    throw CatalogError(Kind::kNotCatalog, Tr("not a catalogue of this program"));
  if (version > kCatalogSchemaVersion)
    throw CatalogError(Kind::kNewer, Format(Tr("the catalogue was written by a newer version (schema %lld)"),
                                            static_cast<long long>(version)));
  if (version < 1)
    throw CatalogError(Kind::kNotCatalog,
                       Format(Tr("not a catalogue of this program (unknown schema %lld)"),
                              static_cast<long long>(version)));
}

[[noreturn]] void NoCatalogue(const std::string& path) {
  throw CatalogError(Kind::kMissing, Format(Tr("no catalogue at %s; `add` creates it"), path.c_str()));
}

int OnProgress(void* store) { return static_cast<CatalogStore*>(store)->StopRequested() ? 1 : 0; }

int OnBusy(void* store, int count) { return static_cast<CatalogStore*>(store)->OnBusy(count); }

}  // namespace

void ExecSql(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqlite(db, rc);
}

CatalogResult<std::unique_ptr<CatalogStore>> CatalogStore::Open(const std::string& path, Access access,
                                                                CatalogWait wait) {
  std::unique_ptr<CatalogStore> store(new CatalogStore(path, std::move(wait)));
  const CatalogStatus opened = CatchFailure([&] { store->OpenFile(access); });
  if (!opened) {
    const CatalogFailure& why = opened.why();
    // The missing catalogue's line names it already.
    if (why.kind == Kind::kMissing || path.empty()) return Failed{why};
    return Failed{CatalogFailure{why.kind, path + ": " + why.detail}};
  }
  return store;
}

// A failure leaves the connection to the destructor, which closes it.
void CatalogStore::OpenFile(Access access) {
  if (path_.empty()) throw CatalogError(Kind::kNotFile, Tr("an empty name names no catalogue file"));
  // Nothing but a regular file is handed on: SQLite would wait for good on a
  // FIFO, fail on a folder with "disk I/O error", and leave a journal beside
  // a device.
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      throw CatalogError(Kind::kOther, Format(Tr("cannot open the catalogue: %s"), std::strerror(errno)));
    if (access != Access::kWrite) NoCatalogue(path_);
    MakeFolders(path_);
    OpenForWriting(access);
    return;
  }
  if (!S_ISREG(st.st_mode)) NotAFile(st.st_mode);
  const Header header = ReadHeader(path_);
  const bool wal = Exists(path_ + "-wal");
  // With no log beside it the header is the whole truth: a file that is no
  // catalogue of this program is never handed to SQLite, which could leave
  // files of its own beside it.
  if (!wal && !header.empty) CheckVersion(header.application, header.version);
  if (!wal && header.empty && access != Access::kWrite) NoCatalogue(path_);
  if (access == Access::kRead)
    OpenForReading(wal, header.wal_mode);
  else
    OpenForWriting(access);
}

void CatalogStore::OpenForReading(bool wal, bool wal_mode) {
  if (wal) {
    if (Exists(path_ + "-shm")) {
      OpenConnection(FileUri(path_, "?mode=ro"), SQLITE_OPEN_READONLY);
      const int rc = sqlite3_exec(db_, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
      if ((rc & 0xFF) != SQLITE_CANTOPEN && (rc & 0xFF) != SQLITE_READONLY) return ReadyToRead();
      Close();
    }
    // A log whose shared memory is missing or cannot be used: left on a
    // medium that cannot be written now (a disc, a read-only mount), where
    // nobody writes beside this reader and no -shm can be made. Held alone,
    // SQLite reads the log into its own memory; its locks are left out, as
    // the descriptor it reads through is read-only and could take none.
    OpenConnection(FileUri(path_, "?mode=ro&vfs=unix-none"), SQLITE_OPEN_READONLY);
    ExecSql(db_, "PRAGMA locking_mode=EXCLUSIVE");
  } else if (wal_mode) {
    // A catalogue at rest: nobody has it open, and its log is gone with its
    // last writer. SQLite would make a -wal and -shm to read it; the file is
    // whole, and is read as it stands while a lock of this program's own
    // keeps a writer from making a log meanwhile.
    LockAtRest(false);
    if (Exists(path_ + "-wal")) {
      // A writer came first: read along with it.
      UnlockAtRest();
      return OpenForReading(true, true);
    }
    OpenConnection(FileUri(path_, "?mode=ro&immutable=1"), SQLITE_OPEN_READONLY);
  } else {
    OpenConnection(FileUri(path_, "?mode=ro"), SQLITE_OPEN_READONLY);
  }
  ReadyToRead();
}

void CatalogStore::ReadyToRead() {
  // A search reads each page about once and the system keeps the file
  // cached: SQLite's default 2 MB of pages only costs a short-lived process
  // fresh memory to fault in (a selective find, about 40 -> 26 ms). Only a
  // tuning: a file that is no database fails in CheckFile, as before.
  sqlite3_exec(db_, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
  bool empty = true;
  CheckFile(empty, version_);
  if (empty) NoCatalogue(path_);
}

void CatalogStore::OpenForWriting(Access access) {
  // Until its log is there, a reader of the file at rest must not start,
  // nor this writer while one reads.
  LockAtRest(true);
  OpenConnection(FileUri(path_, ""), SQLITE_OPEN_READWRITE | (access == Access::kWrite ? SQLITE_OPEN_CREATE : 0));
  if (sqlite3_db_readonly(db_, "main") == 1) throw CatalogError(Kind::kReadOnly, Tr("the catalogue is read-only"));
  bool empty = true;
  int version = 0;
  // Its journal's mode is this program's to change only on its own file.
  CheckFile(empty, version);
  ExecWaiting("PRAGMA journal_mode=WAL");
  UnlockAtRest();
  WriteTransaction transaction(*this);
  // Another program may have made or migrated it since the first look.
  CheckFile(empty, version);
  if (version < kCatalogSchemaVersion) MigrateSchema(db_, version);
  transaction.Commit();
  version_ = kCatalogSchemaVersion;
}

CatalogStore::~CatalogStore() { Close(); }

void CatalogStore::Close() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
  UnlockAtRest();
}

void CatalogStore::OpenConnection(const std::string& uri, int flags) {
  // SQLite counts every allocation for sqlite3_memory_used() under a lock
  // of its own, which an add pays on each row; nothing here asks for the
  // count. Set once, before the first connection starts SQLite up (later it
  // is refused, harmlessly).
  static const int kNoMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(kNoMemoryCount);
  // One store serves one thread at a time: SQLite's own locking per call
  // would cost a scan of every name a tenth of its time.
  const int rc =
      sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw CatalogError(Kind::kOther, Format(Tr("cannot open the catalogue: %s"), message.c_str()));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, tamberlo::OnBusy, this);
  sqlite3_progress_handler(db_, kStepsPerStopCheck, OnProgress, this);
}

// Taken on the folder: any descriptor of the file itself, once closed, would
// drop the locks SQLite's connections in this process hold on it. A flock
// stands against every other descriptor, in this process too (the window's
// searches and its writer), and the folder's other files share it only for
// the moment a writer starts.
void CatalogStore::LockAtRest(bool writer) {
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  lock_fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  // A folder that cannot be opened takes no lock: nothing to keep apart.
  if (lock_fd_ < 0) return;
  for (int count = 0; flock(lock_fd_, (writer ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0; ++count) {
    // A file system without such locks: nothing to wait for.
    if (errno != EWOULDBLOCK) return UnlockAtRest();
    if (OnBusy(count) == 0) {
      UnlockAtRest();
      if (StopRequested()) throw CatalogError(Kind::kCancelled, Tr("stopped"));
      throw CatalogError(Kind::kBusy, Tr("the catalogue is busy (another program is writing)"));
    }
  }
}

void CatalogStore::UnlockAtRest() {
  if (lock_fd_ >= 0) close(lock_fd_);
  lock_fd_ = -1;
}

void CatalogStore::ExecWaiting(const char* sql) {
  for (int count = 0;; ++count) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xFF) != SQLITE_BUSY || OnBusy(count) == 0) ThrowSqlite(db_, rc);
  }
}

// Another program holds the catalogue: wait for it, as long as the store's
// CatalogWait allows, unless a stop comes.
int CatalogStore::OnBusy(int count) {
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) busy_since_ = now;
  if (StopRequested()) return 0;
  const auto waited = now - busy_since_;
  if (wait_.limit && waited >= *wait_.limit) return 0;
  if (waited >= kBusyNotice && wait_.waiting) wait_.waiting();
  std::this_thread::sleep_for(kBusyPause);
  return 1;
}

void CatalogStore::CheckFile(bool& empty, int& version) {
  Statement id(db_, "PRAGMA application_id");
  id.Step();
  const std::int64_t application = id.Int(0);
  Statement user(db_, "PRAGMA user_version");
  user.Step();
  const std::int64_t stored = user.Int(0);
  Statement objects(db_, "SELECT count(*) FROM sqlite_schema");
  objects.Step();
  empty = application == 0 && stored == 0 && objects.Int(0) == 0;
  if (!empty) CheckVersion(application, stored);
  version = static_cast<int>(stored);
}

void CatalogStore::SetStopFlag(const std::atomic<bool>* stop) { wait_.stop = stop; }

WriteTransaction::WriteTransaction(CatalogStore& store) : db_(store.Db()) {
  ExecSql(db_, "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::Commit() {
  ExecSql(db_, "COMMIT");
  open_ = false;
}

ReadTransaction::ReadTransaction(CatalogStore& store) : db_(store.Db()) { ExecSql(db_, "BEGIN"); }

ReadTransaction::~ReadTransaction() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

}  // namespace tamberlo
