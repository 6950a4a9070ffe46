/*
 * Sets up catalogues through the library, then runs the built executable on them as a user would.
 * Library failures throw through Must, while a failed run is reported in its Outcome.
 */
#include "tests/catalog/catalog_fixture.h"

#include <ctime>
#include <map>

#include "catalog/disc_writer.h"
#include "tests/core/disc_images.h"

namespace tamberlo {

std::unique_ptr<CatalogStore> OpenCatalog(const std::string& path, CatalogStore::Access access) {
  return Must(CatalogStore::Open(path, access));
}

std::int64_t StoreDisc(CatalogStore& store, const std::string& name,
                       const std::vector<StoredEntry>& entries) {
  const std::unique_ptr<DiscWriter> writer = Must(DiscWriter::Begin(store));
  // Folder paths without their final slash, mapped to the ids Add returned; "" is the disc's top.
  std::map<std::string, std::int64_t> folders{{"", kDiscTop}};
  for (const StoredEntry& entry : entries) {
    const bool folder = entry.path.ends_with('/');
    const std::string path = folder ? entry.path.substr(0, entry.path.size() - 1) : entry.path;
    // "folder/file0.txt" splits into "folder" and "file0.txt"; "a.txt" gets the parent "".
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
    // at() throws if a folder was not listed before its contents.
    const std::int64_t id = Must(writer->Add(folders.at(parent), own, folder, entry.size, entry.mtime));
    if (folder) folders[path] = id;
  }
  DiscRecord disc;
  disc.name = name;
  disc.root_name = name;
  disc.source = "/media/" + name;
  // A fixed day, so tests can compare the output of `discs` exactly.
  disc.added = Day("2026-01-02");
  disc.file_system = "folder";
  return Must(writer->Commit(disc)).number;
}

Outcome RunCatalog(const TempTree& tree, const std::string& catalog,
                   const std::vector<std::string>& args) {
  std::vector<std::string> all;
  if (!catalog.empty()) all = {"--catalog", catalog};
  all.insert(all.end(), args.begin(), args.end());
  // Both output files stay in the tree's top folder and show up when it is listed.
  return RunProgram(TAMBERLO_CATALOG_EXE, all, tree.Path("out.txt"), tree.Path("err.txt"));
}

std::int64_t Day(const char* date) {
  // Zeroed, so the time is midnight; timegm ignores the local time zone.
  std::tm tm{};
  strptime(date, "%Y-%m-%d", &tm);
  return timegm(&tm);
}

}  // namespace tamberlo
