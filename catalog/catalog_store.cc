#include "catalog/catalog_store.h"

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
  return stat(path.c_str(), &st) == 0;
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

int OnProgress(void* store) { return static_cast<CatalogStore*>(store)->StopRequested() ? 1 : 0; }

// Another writer holds the catalogue: wait for it as long as it takes (an add
// reads a whole disc in its transaction), unless a stop comes.
int OnBusy(void* store, int) {
  if (static_cast<CatalogStore*>(store)->StopRequested()) return 0;
  std::this_thread::sleep_for(kBusyPause);
  return 1;
}

}  // namespace

void ExecSql(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqlite(db, rc);
}

CatalogResult<std::unique_ptr<CatalogStore>> CatalogStore::Open(const std::string& path,
                                                                Access access) {
  std::unique_ptr<CatalogStore> store(new CatalogStore(path));
  const CatalogStatus opened = CatchFailure([&] { store->OpenFile(access); });
  if (!opened) return Failed{CatalogFailure{opened.why().kind, path + ": " + opened.why().detail}};
  return store;
}

// A failure leaves the connection to the destructor, which closes it.
void CatalogStore::OpenFile(Access access) {
  bool empty = true;
  int version = 0;
  if (Exists(path_)) {
    OpenReadOnly();
    CheckFile(empty, version);
    version_ = version;
    if (access == Access::kRead && !empty && version == kCatalogSchemaVersion) return;
    Close();
  } else {
    MakeFolders(path_);
  }
  OpenConnection(FileUri(path_, ""), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    // An older catalogue that cannot be brought up to date is still read
    // as it is, through the queries every version answers.
    if (access == Access::kRead && !empty) {
      Close();
      OpenReadOnly();
      return;
    }
    throw CatalogError(Kind::kReadOnly, Tr("the catalogue is read-only"));
  }
  ExecSql(db_, "PRAGMA journal_mode=WAL");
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
  sqlite3_busy_handler(db_, OnBusy, this);
  sqlite3_progress_handler(db_, kStepsPerStopCheck, OnProgress, this);
}

void CatalogStore::OpenReadOnly() {
  OpenConnection(FileUri(path_, "?mode=ro"), SQLITE_OPEN_READONLY);
  const int rc = sqlite3_exec(db_, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
  if ((rc & 0xFF) == SQLITE_CANTOPEN || rc == SQLITE_READONLY_CANTINIT) {
    // A catalogue in a folder that cannot be written (a read-only mount, a
    // disc) has no shared-memory file beside it, and none can be made.
    // Nobody can write it there either, so it is read as it stands.
    Close();
    OpenConnection(FileUri(path_, "?mode=ro&immutable=1"), SQLITE_OPEN_READONLY);
  }
  // A search reads each page about once and the system keeps the file
  // cached: SQLite's default 2 MB of pages only costs a short-lived process
  // fresh memory to fault in (a selective find, about 40 -> 26 ms). Only a
  // tuning: a file that is no database fails in CheckFile, as before.
  sqlite3_exec(db_, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
}

void CatalogStore::CheckFile(bool& empty, int& version) {
  Statement id(db_, "PRAGMA application_id");
  id.Step();
  const std::int64_t application = id.Int(0);
  Statement user(db_, "PRAGMA user_version");
  user.Step();
  version = static_cast<int>(user.Int(0));
  Statement objects(db_, "SELECT count(*) FROM sqlite_schema");
  objects.Step();
  empty = application == 0 && version == 0 && objects.Int(0) == 0;
  if (!empty && application != kCatalogApplicationId)
    throw CatalogError(Kind::kNotCatalog, Tr("not a catalogue of this program"));
  if (version > kCatalogSchemaVersion)
    throw CatalogError(Kind::kNewer, Format(Tr("the catalogue was written by a newer version (schema %lld)"),
                                            static_cast<long long>(version)));
}

void CatalogStore::SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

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
