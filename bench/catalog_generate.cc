// catalog_generate: writes a catalogue of many discs of realistic names
// (music, photos, software, documents, Cyrillic among them) straight
// through the catalogue's own disc writer, for bench/catalog_bench.sh.
//   catalog_generate FILE DISCS ENTRIES_PER_DISC
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_store.h"
#include "catalog/disc_writer.h"

namespace tamberlo {
namespace {

// A xorshift generator with 64 bits of state. The same seed gives the same sequence, so the same
// arguments draw the same names, sizes and times on each run.
class Random {
 public:
  // The seed must not be zero: shifting and xoring zero gives zero again, and the sequence would
  // never leave it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1; n must be positive. The remainder is taken unsigned, before the cast to int,
  // so it cannot come out negative: a draw of 23 with n = 5 gives 3.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  template <std::size_t N>
  const char* Pick(const char* const (&words)[N]) { return words[Below(N)]; }

 private:
  std::uint64_t state_;
};

// Pick takes a list's length from the array type, so words can be added without updating a count.
// Doing so changes what the fixed seed produces.
const char* const kArtists[] = {"Pink Floyd", "Кино", "Miles Davis", "ДДТ", "Radiohead",
                                "Аквариум", "Björk", "Depeche Mode", "Земфира", "Bach Collegium",
                                "Nina Simone", "Машина времени", "Massive Attack", "Ludovico Einaudi"};
const char* const kWords[] = {"Night", "Ночь", "River", "Река", "Light", "Свет", "Blue", "Город",
                              "Winter", "Зима", "Dream", "Песня", "Road", "Дорога", "Fire",
                              "Звезда", "Silence", "Время", "Home", "Море", "Morning", "Осень"};
const char* const kPlaces[] = {"Отпуск", "Crimea", "Дача", "Paris", "Новый год", "Wedding",
                               "Байкал", "Birthday", "Прага", "Hiking"};
const char* const kSoftware[] = {"setup", "bin", "lib", "drivers", "docs", "share", "plugins",
                                 "redist", "x64", "locale"};
const char* const kExtensions[] = {".dll", ".so", ".exe", ".cab", ".msi", ".xml", ".ini", ".dat"};
const char* const kDocuments[] = {"Отчёт", "Договор", "Invoice", "Резюме", "Letter", "Смета",
                                  "Presentation", "Протокол", "Budget", "Справка"};
const char* const kDocExtensions[] = {".docx", ".pdf", ".xlsx", ".odt", ".txt", ".pptx"};

/// Writes one disc of about count entries of one kind; the first failure to
/// write ends it, and is kept.
class DiscMaker {
 public:
  DiscMaker(DiscWriter& writer, Random& random, int count)
      : writer_(writer), random_(random), left_(count) {}

  const std::optional<CatalogFailure>& Failure() const { return failure_; }

  // Nests artist, album and tracks. Folders use up left_ just as files do, and a failed write sets
  // it to 0, so the same loop conditions handle both a full disc and a failure.
  void Music() {
    while (left_ > 0) {
      const std::int64_t artist = Folder(kDiscTop, random_.Pick(kArtists));
      for (int a = 0; a < 4 && left_ > 0; ++a) {
        const std::int64_t album = Folder(artist, std::to_string(1970 + random_.Below(55)) + " - " +
                                                      random_.Pick(kWords) + " " + random_.Pick(kWords));
        const int tracks = 8 + random_.Below(10);
        for (int t = 1; t <= tracks && left_ > 0; ++t) {
          char number[12];  // room for any int
          std::snprintf(number, sizeof number, "%02d", t);
          File(album, std::string(number) + " - " + random_.Pick(kWords) + " " + random_.Pick(kWords) +
                          (random_.Below(3) == 0 ? ".flac" : ".mp3"),
               3'000'000 + random_.Below(9'000'000));
        }
        // Written without a check of left_, so a disc can run one entry over. With a count of 2,
        // the artist leaves 1, the album 0, no track follows, and the cover makes a third entry
        // with left_ at -1. This is why the loops test for > 0.
        File(album, "cover.jpg", 100'000 + random_.Below(400'000));
      }
    }
  }

  void Photos() {
    while (left_ > 0) {
      const int year = 2005 + random_.Below(20);
      // Starting at 10 keeps month and day two digits wide without padding: months 10 to 12, days
      // 10 to 27, which exist in each of those months.
      const std::int64_t folder = Folder(kDiscTop, std::to_string(year) + "-" +
                                                       std::to_string(10 + random_.Below(3)) + "-" +
                                                       std::to_string(10 + random_.Below(18)) + " " +
                                                       random_.Pick(kPlaces));
      const int photos = 50 + random_.Below(200);
      for (int p = 0; p < photos && left_ > 0; ++p) {
        const bool raw = random_.Below(5) == 0;
        // The drawn number is four digits wide and p follows it, so names within a folder cannot
        // repeat: 1234 drawn for p = 7 gives 12347.
        File(folder, (raw ? "DSC0" : "IMG_") + std::to_string(1000 + random_.Below(9000)) +
                         std::to_string(p) + (raw ? ".NEF" : ".JPG"),
             2'000'000 + random_.Below(8'000'000));
      }
    }
  }

  // Folder and file names are drawn independently and may repeat under one parent.
  void Software() {
    while (left_ > 0) {
      const std::int64_t top = Folder(kDiscTop, std::string(random_.Pick(kSoftware)) + "-" +
                                                    std::to_string(random_.Below(100)));
      for (int d = 0; d < 5 && left_ > 0; ++d) {
        const std::int64_t sub = Folder(top, random_.Pick(kSoftware));
        const int files = 10 + random_.Below(60);
        for (int f = 0; f < files && left_ > 0; ++f)
          File(sub, "lib" + std::string(random_.Pick(kSoftware)) + "_" +
                        std::to_string(random_.Below(100000)) + random_.Pick(kExtensions),
               random_.Below(5'000'000));
      }
    }
  }

  void Documents() {
    while (left_ > 0) {
      const std::int64_t folder = Folder(kDiscTop, std::string("Документы ") +
                                                       std::to_string(2000 + random_.Below(25)));
      const int files = 20 + random_.Below(80);
      for (int f = 0; f < files && left_ > 0; ++f)
        File(folder, std::string(random_.Pick(kDocuments)) + " " + random_.Pick(kWords) + " " +
                         std::to_string(random_.Below(1000)) + random_.Pick(kDocExtensions),
             10'000 + random_.Below(2'000'000));
    }
  }

 private:
  // Returns the id that the folder's own entries pass as their parent. A folder carries -1 in
  // place of a size.
  std::int64_t Folder(std::int64_t parent, const std::string& name) {
    return Write(parent, name, true, -1);
  }
  void File(std::int64_t parent, const std::string& name, std::int64_t size) {
    Write(parent, name, false, size);
  }
  // Folder and File both go through here, so the count and the failure are handled in one place.
  // On failure it returns kDiscTop merely to give the caller a usable value; the zeroed left_ is
  // what stops the loops.
  std::int64_t Write(std::int64_t parent, const std::string& name, bool folder, std::int64_t size) {
    --left_;
    const CatalogResult<std::int64_t> id = writer_.Add(parent, name, folder, size, Time());
    if (id) return *id;
    failure_ = id.why();
    left_ = 0;
    return kDiscTop;
  }
  // At most 1,699,999,999, so an entry's time is earlier than the added time main gives its disc.
  std::int64_t Time() { return 1'100'000'000 + random_.Below(600'000'000); }

  DiscWriter& writer_;
  Random& random_;
  // Entries still to write; may end at -1.
  int left_;
  std::optional<CatalogFailure> failure_;
};

// Returns the exit status, so main can report and leave in one statement.
int Refused(const CatalogFailure& failure) {
  std::fprintf(stderr, "catalog_generate: %s\n", failure.detail.c_str());
  return 1;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  if (argc != 4) {
    std::fprintf(stderr, "usage: catalog_generate FILE DISCS ENTRIES_PER_DISC\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number: no discs are then written, or discs without
  // entries.
  const int discs = std::atoi(argv[2]);
  const int per_disc = std::atoi(argv[3]);
  const CatalogResult<std::unique_ptr<CatalogStore>> store =
      CatalogStore::Open(argv[1], CatalogStore::Access::kWrite);
  if (!store) return Refused(store.why());
  // One generator serves all the discs. Made inside the loop, it would restart from the same seed
  // and repeat the same draws for each disc.
  Random random(12345);
  for (int d = 0; d < discs; ++d) {
    CatalogResult<std::unique_ptr<DiscWriter>> writer = DiscWriter::Begin(**store);
    if (!writer) return Refused(writer.why());
    DiscMaker maker(**writer, random, per_disc);
    // The kinds take turns: d = 5 leaves 1, so "DISC 6" holds photos.
    switch (d % 4) {
      case 0: maker.Music(); break;
      case 1: maker.Photos(); break;
      case 2: maker.Software(); break;
      default: maker.Documents(); break;
    }
    // Checked before Commit, so a disc with a failed write is not committed.
    if (maker.Failure()) return Refused(*maker.Failure());
    DiscRecord disc;
    disc.name = disc.root_name = "DISC " + std::to_string(d + 1);
    disc.source = "/media/cdrom";
    // One more for each disc, so no two share an added time.
    disc.added = 1'700'000'000 + d;
    disc.file_system = "folder";
    if (const CatalogResult<DiscRecord> committed = (*writer)->Commit(disc); !committed)
      return Refused(committed.why());
  }
  return 0;
}
