// tamberlo-cover as a user meets it: a listing in, a PDF out that poppler
// reads back, exit statuses and messages for what goes wrong.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cover/cover_fixture.h"

namespace tamberlo {
namespace {

// The listing's lines as the cover shows them: separators are gaps, the
// bytes that are not UTF-8 are U+FFFD.
std::vector<std::string> Shown(const std::string& listing) {
  std::vector<std::string> lines;
  for (std::string line : Split(listing, "\r\n")) {
    if (line == "\n\r" || line.empty()) continue;
    std::string shown;
    for (const char c : line) shown += c == '\xFF' || c == '\xFE' ? kFffd : std::string(1, c);
    lines.push_back(shown);
  }
  return lines;
}

TEST_F(CoverTest, AScannedTreeComesBackLineByLineInOrder) {
  TempTree tree{{"Диск/readme.txt", "Диск/Музыка/трек01.mp3", "Диск/Музыка/Live/concert.mp3",
                 "Диск/Video/clip.avi", "Диск/bad\xFF\xFEname.txt", "Диск/Пустая/"}};
  const Outcome listed = Run({TAMBERLO_LIST_EXE, "-L", "3", tree.Path("Диск")});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string listing = scratch_.Path("Диск.txt");
  WriteFile(listing, listed.out);
  const std::string pdf = scratch_.Path("cover.pdf");

  const Outcome covered = Cover({"-o", pdf, listing});
  ASSERT_EQ(covered.status, 0) << covered.err;
  EXPECT_EQ(covered.err, "");
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Диск");

  // The title, the file's name, on the front and both spines, then every
  // line of the listing but the first, the start folder's name, which the
  // title already shows; the back the listing leaves free holds the title
  // and the summary.
  const std::vector<std::string> expected = Shown(listed.out);
  ASSERT_EQ(expected.front(), "ДИСК");
  const std::vector<std::string> read = PdfLines(pdf);
  ASSERT_GE(read.size(), 2u);
  EXPECT_EQ(read[read.size() - 2], "Диск");
  EXPECT_TRUE(read.back().starts_with("Папок: ")) << read.back();
  EXPECT_EQ(ListingAfterTitles(pdf, "Диск"),
            std::vector<std::string>(expected.begin() + 1, expected.end()));
  for (const char* name : {"МУЗЫКА", "трек01", "LIVE", "ПУСТАЯ", "readme"})
    EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
  EXPECT_NE(std::find(expected.begin(), expected.end(), "bad" + kFffd + kFffd + "name"),
            expected.end());

  // Options that Qt would take for its own are the cover's.
  const Outcome qt_like = Cover({"-o", pdf, "--title", "-platform", listing});
  ASSERT_EQ(qt_like.status, 0) << qt_like.err;
  EXPECT_EQ(ListingAfterTitles(pdf, "-platform"), expected);

  // The same listing from standard input, titled on the command line.
  const Outcome piped = Cover({"--output=" + pdf, "--title", "Мой диск"}, listing);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(ListingAfterTitles(pdf, "Мой диск"), expected);
}

// Given a folder, the cover lists it through the engine with the lister's
// options: the same lines as tamberlo-list writes, titled after the start
// folder, whose name is not set again.
TEST_F(CoverTest, AFolderIsListedAsTheListerListsIt) {
  TempTree tree{{"Disc/readme.txt", "Disc/Music/track01.mp3", "Disc/Music/Live/concert.mp3",
                 "Disc/Video/clip.avi"}};
  struct Row {
    std::vector<std::string> options;
    std::string title;
    bool first_line_is_title;
  };
  const Row rows[] = {
      {{}, "DISC", true},
      {{"-L", "3"}, "DISC", true},
      {{"-R", "-L3"}, "Disc", false},
      {{"--files-only", "-L", "3"}, "Disc", false},
      {{"-d", "-L", "2"}, "DISC", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.options));
    std::vector<std::string> list_args{TAMBERLO_LIST_EXE};
    list_args.insert(list_args.end(), row.options.begin(), row.options.end());
    list_args.push_back(tree.Path("Disc"));
    const Outcome listed = Run(list_args);
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> expected = Shown(listed.out);
    if (row.first_line_is_title) expected.erase(expected.begin());

    std::vector<std::string> cover_args = row.options;
    const std::string pdf = scratch_.Path("folder.pdf");
    cover_args.insert(cover_args.end(), {"-o", pdf, tree.Path("Disc") + "/"});
    const Outcome covered = Cover(cover_args);
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(covered.err, "");
    EXPECT_EQ(PdfInfo(pdf, "Title"), row.title);
    EXPECT_EQ(ListingAfterTitles(pdf, row.title), expected);
  }
  // A title of the user's own keeps the start folder's header as a line,
  // as the listing file does, unless it reads the same.
  const Outcome listed = Run({TAMBERLO_LIST_EXE, tree.Path("Disc")});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> whole = Shown(listed.out);
  ASSERT_EQ(whole.front(), "DISC");
  const std::string pdf = scratch_.Path("titled.pdf");
  for (const auto& [title, header_kept] : {std::pair{"Мой диск", true}, {"disc", false}}) {
    SCOPED_TRACE(title);
    const Outcome folder = Cover({"-t", title, "-o", pdf, tree.Path("Disc")});
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(ListingAfterTitles(pdf, title),
              std::vector<std::string>(whole.begin() + (header_kept ? 0 : 1), whole.end()));
    WriteFile(scratch_.Path("disc.txt"), listed.out);
    const Outcome file = Cover({"-t", title, "-o", pdf, scratch_.Path("disc.txt")});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(ListingAfterTitles(pdf, title),
              std::vector<std::string>(whole.begin() + (header_kept ? 0 : 1), whole.end()));
  }

  // The scan options list a folder; a listing is not one.
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  const Outcome mixed = Cover({"-L", "2", scratch_.Path("disc.txt")});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.err, "tamberlo-cover: the options -L, -e, -d, -f, -R and -k list a FOLDER, and '" +
                           scratch_.Path("disc.txt") + "' is not one\n");
  const Outcome bad_level = Cover({"-L", "x", tree.Path("Disc")});
  EXPECT_EQ(bad_level.status, 2);
  EXPECT_EQ(bad_level.err, "tamberlo-cover: option '-L' needs a 32-bit integer, not 'x'\n"
                           "Try 'tamberlo-cover --help'.\n");
}

// Without its header line the cover is titled after the folder the path
// names, as the walk names it, whatever "." and ".." the path is written with.
TEST_F(CoverTest, AFolderWithoutItsHeaderIsTitledAfterTheFolderItsPathNames) {
  TempTree tree{{"Disc/Music/track01.mp3", "Disc/Video/clip.avi", "Disc/readme.txt"}};
  const std::string pdf = scratch_.Path("folder.pdf");
  for (const std::string& path : {tree.Path("Disc"), tree.Path("Disc/."), tree.Path("Disc//"),
                                 tree.Path("Disc/Music/.."), tree.Path("Disc/./Music/../")}) {
    SCOPED_TRACE(path);
    const Outcome covered = Cover({"-R", "-o", pdf, path});
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Disc");
  }
}

TEST_F(CoverTest, ALongListingGoesOnInBookletPagesAndLosesNoLine) {
  std::string listing;
  std::vector<std::string> lines;
  for (int folder = 0; folder < 150; ++folder) {
    const std::string header = "FOLDER " + std::to_string(folder);
    listing += header + "\r\n";
    lines.push_back(header);
    for (int file = 0; file < 19; ++file) {
      const std::string name = "file " + std::to_string(folder) + "-" + std::to_string(file);
      listing += name + "\r\n";
      lines.push_back(name);
    }
    listing += "\n\r\r\n";
  }
  // One name far too long for a column: it is cut, and its start stays.
  listing += "a name much too long to fit one column of the booklet at five points\r\n";
  WriteFile(scratch_.Path("long.txt"), listing);
  const std::string pdf = scratch_.Path("long.pdf");

  const Outcome covered = Cover({"-o", pdf, "-t", "ARCHIVE", scratch_.Path("long.txt")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  const std::string pages = PdfInfo(pdf, "Pages");
  EXPECT_GT(std::stoi(pages), 2);
  EXPECT_TRUE(covered.err.starts_with("tamberlo-cover: ")) << covered.err;
  EXPECT_NE(covered.err.find(" booklet pages at 5 pt"), std::string::npos) << covered.err;
  EXPECT_TRUE(covered.err.ends_with(" holds " + pages + " sheets\n")) << covered.err;
  // A block that goes on in a new column opens it with its header, marked.
  std::vector<std::string> read;
  std::string header;
  int repeats = 0;
  for (const std::string& line : ListingAfterTitles(pdf, "ARCHIVE")) {
    if (line.starts_with("FOLDER ") && !line.ends_with(" (продолжение)")) header = line;
    if (line.ends_with(" (продолжение)")) {
      EXPECT_EQ(line, header + " (продолжение)");
      ++repeats;
    } else {
      read.push_back(line);
    }
  }
  EXPECT_GT(repeats, 10);
  ASSERT_EQ(read.size(), lines.size() + 1);
  EXPECT_TRUE(read.back().starts_with("a name much too long")) << read.back();
  EXPECT_TRUE(read.back().ends_with("…")) << read.back();
  read.pop_back();
  EXPECT_EQ(read, lines);
}

// The title of a listing file is its name without the extension; from
// standard input, "Без названия". Never a line of the listing, which may be a
// file's name.
TEST_F(CoverTest, AnEmptyListingGivesTheTitleAlone) {
  WriteFile(scratch_.Path("My disc.txt"), "");
  const std::string pdf = scratch_.Path("empty.pdf");
  const Outcome named = Cover({"-o", pdf, scratch_.Path("My disc.txt")});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(PdfLines(pdf), (std::vector<std::string>{"My disc", "My", "disc", "My", "disc",
                                                     "My disc"}));

  const Outcome piped = Cover({"-o", pdf});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(ListingAfterTitles(pdf, "Без названия"), std::vector<std::string>());
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
}

TEST_F(CoverTest, AFilesOnlyListingIsTitledAfterItsFileNotItsFirstSong) {
  WriteFile(scratch_.Path("Ария.txt"), "Штиль\r\nобложка\r\n\n\r\r\n");
  const std::string pdf = scratch_.Path("songs.pdf");
  ASSERT_EQ(Cover({"-o", pdf, scratch_.Path("Ария.txt")}).status, 0);
  EXPECT_EQ(ListingAfterTitles(pdf, "Ария"), (std::vector<std::string>{"Штиль", "обложка"}));
  const Outcome piped = Cover({"-o", pdf}, scratch_.Path("Ария.txt"));
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(ListingAfterTitles(pdf, "Без названия"),
            (std::vector<std::string>{"Штиль", "обложка"}));
}

// Names that need more than one glyph per character, or none: an invisible
// soft hyphen, an accent given as a combining mark, Hebrew, mixed with plain
// Latin and Cyrillic. Each reads back as the name, not as a drawn hyphen or
// a loose accent.
TEST_F(CoverTest, ShapedNamesReadBackAsTheyAreWritten) {
  WriteFile(scratch_.Path("shaped.txt"),
            "DISC\r\nsoft\xC2\xADhyphen\r\ncafe\xCC\x81 menu\r\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"
            "\r\n\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F\r\n\n\r\r\n");
  const std::string pdf = scratch_.Path("shaped.pdf");
  const Outcome covered = Cover({"-o", pdf, scratch_.Path("shaped.txt")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  const std::vector<std::string> lines = ListingAfterTitles(pdf, "shaped");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "DISC");
  EXPECT_EQ(lines[1], "softhyphen");
  EXPECT_EQ(lines[2], "caf\xC3\xA9 menu");  // pdftotext composes the accent with its letter
  EXPECT_NE(lines[3].find("\xD7\xA9"), std::string::npos);
  EXPECT_EQ(lines[lines.size() - 1], "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F");
}

// Every control character shows as U+FFFD, C1 ones too, and a U+FFFD stays
// one where it follows a letter of a script that no installed font has
// (Devanagari, Sinhala): shaped together, both would be one missing glyph.
// Chinese comes from the CJK font the package recommends.
TEST_F(CoverTest, ControlCharactersAndBadBytesShowAsReplacementCharacters) {
  const std::string chinese = "\xE5\x94\xB1\xE7\x89\x87";  // 唱片
  WriteFile(scratch_.Path("odd.txt"),
            "DISC\r\nnel\xC2\x85here\r\ntab\there\r\n\xE0\xA4\x95\xFF\r\n"
            "\xE0\xB6\x9A\xFF\xFE\r\n" + chinese + "\r\n\n\r\r\n");
  const std::string pdf = scratch_.Path("odd.pdf");
  const Outcome covered = Cover({"-o", pdf, scratch_.Path("odd.txt")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  // Titled after the file; the listing's own first line stays a header.
  const std::vector<std::string> lines = ListingAfterTitles(pdf, "odd");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "DISC");
  EXPECT_EQ(lines[1], "nel" + kFffd + "here");
  EXPECT_EQ(lines[2], "tab" + kFffd + "here");
  // The letters themselves have no glyph to read back; the replacements must.
  EXPECT_TRUE(lines[3].ends_with(kFffd)) << lines[3];
  EXPECT_TRUE(lines[4].ends_with(kFffd + kFffd)) << lines[4];
  EXPECT_EQ(lines[5], chinese);
}

// Where the pieces sit: centred, the front insert (120 mm square) above the
// tray card (150 x 118 mm) with 12 mm between them; crop marks run from 2 to
// 7 mm out from each corner along the edges; fold lines 6.5 mm in from the
// tray card's sides.
struct PaperCase {
  std::string option;
  std::string size;
  double width, height;  ///< mm
};

class SheetPixels {
 public:
  SheetPixels(const QImage& image, double width_mm) : image_(image), px_per_mm_(image.width() / width_mm) {}
  bool Dark(double x, double y) const { return Gray(x, y) < 100; }
  bool White(double x, double y) const { return Gray(x, y) > 240; }
  bool Grey(double x, double y) const { return Gray(x, y) < 200; }
  /// The darkest pixel in a band along the page's edges.
  int DarkestWithin(double margin, double width, double height) const {
    int darkest = 255;
    for (int py = 0; py < image_.height(); ++py)
      for (int px = 0; px < image_.width(); ++px) {
        const double x = px / px_per_mm_, y = py / px_per_mm_;
        if (x < margin || y < margin || x > width - margin || y > height - margin)
          darkest = std::min(darkest, qGray(image_.pixel(px, py)));
      }
    return darkest;
  }

 private:
  int Gray(double x, double y) const {
    return qGray(image_.pixel(static_cast<int>(x * px_per_mm_), static_cast<int>(y * px_per_mm_)));
  }
  QImage image_;
  double px_per_mm_;
};

TEST_F(CoverTest, SheetsHaveTheirPaperSizeAndCropMarksWhereTheyBelong) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  const PaperCase papers[] = {{"a4", "595 x 842 pts (A4)", 210, 297},
                              {"letter", "612 x 792 pts (letter)", 215.9, 279.4}};
  for (const PaperCase& paper : papers) {
    SCOPED_TRACE(paper.option);
    const std::string pdf = scratch_.Path(paper.option + ".pdf");
    const Outcome covered = Cover({"--paper", paper.option, "-o", pdf, scratch_.Path("disc.txt")});
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(PdfInfo(pdf, "Page size"), paper.size);
    const std::string png = scratch_.Path(paper.option);
    ASSERT_EQ(Run({"pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", pdf, png}).status, 0);
    const QImage image(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(image.isNull());
    const SheetPixels pixels(image, paper.width);

    const double top = (paper.height - 250) / 2;
    struct Piece {
      double x, y, w, h;
    };
    const Piece pieces[] = {{(paper.width - 120) / 2, top, 120, 120},
                            {(paper.width - 150) / 2, top + 132, 150, 118}};
    for (const Piece& piece : pieces) {
      for (const double x : {piece.x, piece.x + piece.w})
        for (const double y : {piece.y, piece.y + piece.h}) {
          const double out_x = x == piece.x ? -1 : 1, out_y = y == piece.y ? -1 : 1;
          SCOPED_TRACE(testing::Message() << "corner " << x << ", " << y);
          // Along each mark, and nothing in the 2 mm between it and the corner.
          for (const double along : {2.5, 4.5, 6.5}) {
            EXPECT_TRUE(pixels.Dark(x + out_x * along, y));
            EXPECT_TRUE(pixels.Dark(x, y + out_y * along));
          }
          EXPECT_TRUE(pixels.White(x + out_x * 1, y));
          EXPECT_TRUE(pixels.White(x, y + out_y * 1));
          EXPECT_TRUE(pixels.White(x + out_x * 8, y));
          EXPECT_TRUE(pixels.White(x + out_x * 4, y + out_y * 1));
        }
    }
    // Dashed fold lines down the tray card, 6.5 mm in from its sides.
    const Piece& tray = pieces[1];
    for (const double x : {tray.x + 6.5, tray.x + tray.w - 6.5}) {
      int dark = 0;
      for (double y = tray.y + 1; y < tray.y + tray.h - 1; y += 0.25) dark += pixels.Grey(x, y);
      EXPECT_TRUE(pixels.White(x - 1, tray.y + tray.h / 2));
      EXPECT_TRUE(pixels.White(x + 1, tray.y + tray.h / 2));
      EXPECT_GT(dark, 100);
      EXPECT_LT(dark, 400);  // dashed: gaps between the dashes
    }
    // A quarter inch all round, which office printers may not print, stays blank.
    EXPECT_GT(pixels.DarkestWithin(6.35, paper.width, paper.height), 240);
  }
}

// Each case on its paper: the DVD cover across the sheet, the label twice
// on its sheet; a label too small for the listing says so, in the singular
// for a single booklet page.
TEST_F(CoverTest, EveryCaseComesOutOnItsPaper) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nMUSIC\r\nreadme\r\n\n\r\r\n");
  struct Row {
    std::vector<std::string> args;
    std::string size;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {{"-c", "slim"}, "595 x 842 pts (A4)", {"T", "DISC", "MUSIC", "readme"}},
      {{"--case=dvd"}, "842 x 595 pts (A4)", {"T", "T", "DISC", "MUSIC", "readme", "T",
                                              "Папок: 1, других имён: 2"}},
      {{"-c", "dvd", "-p", "legal"}, "1008 x 612 pts", {"T", "T", "DISC", "MUSIC",
                                                                "readme", "T",
                                                                "Папок: 1, других имён: 2"}},
      {{"-c", "label", "-p", "letter"}, "612 x 792 pts (letter)",
       {"T", "DISC", "MUSIC", "readme", "T", "DISC", "MUSIC", "readme"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args.back());
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"-t", "T", "-o", scratch_.Path("case.pdf"), scratch_.Path("disc.txt")});
    const Outcome covered = Cover(args);
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(covered.err, "");
    EXPECT_EQ(PdfInfo(scratch_.Path("case.pdf"), "Page size"), row.size);
    EXPECT_EQ(PdfLines(scratch_.Path("case.pdf")), row.lines);
  }
  std::string listing = "DISC\r\n";
  for (int i = 0; i < 200; ++i) listing += "track " + std::to_string(i) + "\r\n";
  WriteFile(scratch_.Path("long.txt"), listing + "\n\r\r\n");
  const std::string pdf = scratch_.Path("label.pdf");
  const Outcome label = Cover({"-c", "label", "-o", pdf, scratch_.Path("long.txt")});
  ASSERT_EQ(label.status, 0) << label.err;
  EXPECT_EQ(label.err, "tamberlo-cover: the listing goes on past the label into 1 booklet page "
                       "at 6 pt; " + pdf + " holds 2 sheets\n");
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
}

// tamberlo-catalog show 12 | tamberlo-cover --number 12: the disc's number
// on its front (on a label's face, twice on the sheet), drawn last;
// the listing itself as without it.
TEST_F(CoverTest, ADiscsNumberIsPrintedOnItsCover) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nMUSIC\r\nreadme\r\n\n\r\r\n");
  const struct Row {
    std::string cover_case;
    std::vector<std::string> lines;
  } rows[] = {
      {"jewel", {"T", "T", "T", "DISC", "MUSIC", "readme", "T", "Папок: 1, других имён: 2", "№ 12"}},
      {"slim", {"T", "DISC", "MUSIC", "readme", "№ 12"}},
      {"dvd", {"T", "T", "DISC", "MUSIC", "readme", "T", "Папок: 1, других имён: 2", "№ 12"}},
      {"label", {"T", "DISC", "MUSIC", "readme", "№ 12", "T", "DISC", "MUSIC", "readme", "№ 12"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cover_case);
    const std::string pdf = scratch_.Path(row.cover_case + ".pdf");
    const Outcome covered = Cover({"-c", row.cover_case, "-t", "T", "--number", "12", "-o", pdf},
                                  scratch_.Path("disc.txt"));
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(covered.err, "");
    EXPECT_EQ(PdfLines(pdf), row.lines);
    const std::string plain = scratch_.Path(row.cover_case + "-plain.pdf");
    ASSERT_EQ(Cover({"-c", row.cover_case, "-t", "T", "-o", plain}, scratch_.Path("disc.txt")).status, 0);
    std::vector<std::string> without = row.lines;
    std::erase(without, "№ 12");
    EXPECT_EQ(PdfLines(plain), without);
  }
}

TEST_F(CoverTest, PreviewsAreOnePngPerSheetAt150Dpi) {
  std::string listing;
  for (int i = 0; i < 1000; ++i) listing += "track " + std::to_string(i) + "\r\n";
  WriteFile(scratch_.Path("tracks.txt"), listing);
  const std::string pdf = scratch_.Path("tracks.pdf");
  const Outcome covered =
      Cover({"-o", pdf, "--preview", scratch_.Path("look"), "-p", "letter", scratch_.Path("tracks.txt")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  const int sheets = std::stoi(PdfInfo(pdf, "Pages"));
  ASSERT_GT(sheets, 1);
  for (int i = 1; i <= sheets + 1; ++i) {
    const QImage image(QString::fromStdString(scratch_.Path("look-" + std::to_string(i) + ".png")));
    if (i > sheets) {
      EXPECT_TRUE(image.isNull());
      continue;
    }
    ASSERT_FALSE(image.isNull()) << i;
    EXPECT_EQ(image.width(), 1275);  // 8.5 in at 150 dpi
    EXPECT_EQ(image.height(), 1650);
    EXPECT_NEAR(image.dotsPerMeterX(), 150 / 0.0254, 1);
  }
}

TEST_F(CoverTest, WhatIsNotAListingIsRefusedWithExitTwo) {
  struct Row {
    std::string bytes;
    std::string message;
  };
  const Row rows[] = {
      {"DISC", "not a listing: it has no line ends"},
      {"DISC\rreadme\r", "not a listing: it has no line ends"},
      {kPngStart, "not a listing: it holds binary data"},
  };
  for (const Row& row : rows) {
    WriteFile(scratch_.Path("bad.txt"), row.bytes);
    const Outcome outcome = Cover({"-o", scratch_.Path("out.pdf"), scratch_.Path("bad.txt")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "tamberlo-cover: " + scratch_.Path("bad.txt") + ": " + row.message + "\n");
    const Outcome piped = Cover({"-o", scratch_.Path("out.pdf")}, scratch_.Path("bad.txt"));
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "tamberlo-cover: standard input: " + row.message + "\n");
  }
  // Endless binary data is refused at its first NUL, not read to its end.
  const Outcome endless = Cover({"-o", scratch_.Path("out.pdf"), "/dev/zero"});
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.err, "tamberlo-cover: /dev/zero: not a listing: it holds binary data\n");
  const Outcome endless_piped = Cover({"-o", scratch_.Path("out.pdf")}, "/dev/zero");
  EXPECT_EQ(endless_piped.status, 2);
  EXPECT_EQ(ScratchFiles(), (std::vector<std::string>{"bad.txt", "file"}));
}

// A listing saved again by a Linux text editor, with LF line ends, makes the
// same cover as the listing itself.
TEST_F(CoverTest, AListingWithLfLineEndsMakesTheSameCover) {
  const std::string crlf = "DISC\r\nMUSIC\r\nтрек\r\n\n\r\r\nreadme\r\n\n\r\r\n";
  std::string lf = crlf;
  for (std::size_t at = 0; (at = lf.find("\r\n", at)) != std::string::npos;) lf.erase(at, 1);
  WriteFile(scratch_.Path("crlf.txt"), crlf);
  WriteFile(scratch_.Path("lf.txt"), lf);
  ASSERT_EQ(Cover({"-t", "T", "-o", scratch_.Path("crlf.pdf"), scratch_.Path("crlf.txt")}).status, 0);
  const Outcome covered = Cover({"-t", "T", "-o", scratch_.Path("lf.pdf"), scratch_.Path("lf.txt")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  EXPECT_EQ(covered.err, "");
  EXPECT_EQ(ListingAfterTitles(scratch_.Path("lf.pdf"), "T"),
            (std::vector<std::string>{"DISC", "MUSIC", "трек", "readme"}));
  EXPECT_EQ(PdfLines(scratch_.Path("lf.pdf")), PdfLines(scratch_.Path("crlf.pdf")));
}

TEST_F(CoverTest, ABadCommandLineExitsTwoWithOneLineNamingTheProblem) {
  struct Row {
    std::vector<std::string> args;
    std::string message;
    bool usage_hint;  ///< whether "Try 'tamberlo-cover --help'." follows
  };
  const std::string missing = scratch_.Path("missing.txt");
  const Row rows[] = {
      {{"--paper", "a5"}, "option '--paper' needs a4, letter or legal, not 'a5'", true},
      {{"-c", "box"}, "option '-c' needs jewel, slim, dvd or label, not 'box'", true},
      {{"--offset", "3"}, "option '--offset' needs X,Y in millimetres, each within 50, not '3'",
       true},
      {{"--offset=1,90"}, "option '--offset' needs X,Y in millimetres, each within 50, not '1,90'",
       true},
      {{"--colour"}, "unknown option '--colour'", true},
      {{"-x"}, "unknown option '-x'", true},
      {{"-o"}, "option '-o' needs a value", true},
      {{"--output="}, "option '--output' needs a value that is not empty", true},
      {{"-P", ""}, "option '-P' needs a value that is not empty", true},
      {{"--help=yes"}, "option '--help' takes no value", true},
      {{"--print=yes"}, "option '--print' takes no value", true},
      {{"--number", "0"}, "option '--number' needs a positive whole number, not '0'", true},
      {{"--number=-3"}, "option '--number' needs a positive whole number, not '-3'", true},
      {{"--number", "12a"}, "option '--number' needs a positive whole number, not '12a'", true},
      {{"--number", "+12"}, "option '--number' needs a positive whole number, not '+12'", true},
      {{"--number", "99999999999999999999"},
       "option '--number' needs a positive whole number, not '99999999999999999999'", true},
      {{"one.txt", "two.txt"}, "more than one LISTING given: 'two.txt'", true},
      {{"-c", "dvd", "-p", "letter"},
       "a DVD cover does not fit on Letter paper inside the printer's margins: use A4 or Legal "
       "(--paper a4 or --paper legal)",
       false},
      {{missing}, "cannot read '" + missing + "': No such file or directory", false},
      // A name's control characters do not reach the terminal.
      {{missing + "\x1b[31m\nred"}, "cannot read '" + missing + "?[31m?red': No such file or directory",
       false},
  };
  for (const Row& row : rows) {
    const Outcome outcome = Cover(row.args);
    EXPECT_EQ(outcome.status, 2) << row.message;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tamberlo-cover: " + row.message + "\n" +
                               (row.usage_hint ? "Try 'tamberlo-cover --help'.\n" : ""));
  }
  EXPECT_FALSE(fs::exists("cover.pdf"));
  const Outcome help = Cover({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tamberlo-cover")) << help.out;
  EXPECT_NE(help.out.find("--case"), std::string::npos);
  const Outcome version = Cover({"--version", "-c", "box"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tamberlo-cover 1.0.0.0\n");
  EXPECT_EQ(version.err, "");
  const Outcome lister = Run({TAMBERLO_LIST_EXE, "--version"});
  EXPECT_EQ(version.out.substr(version.out.find(' ')), lister.out.substr(lister.out.find(' ')));
}

TEST_F(CoverTest, AnUnwritableOutputExitsOneAndLeavesNoPartialFile) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  const std::string listing = scratch_.Path("disc.txt");
  struct Row {
    std::vector<std::string> args;
    std::string target;
    std::string reason;
  };
  const Row rows[] = {
      {{"-o", scratch_.Path("file/cover.pdf")}, scratch_.Path("file/cover.pdf"), "Not a directory"},
      {{"-o", scratch_.Path("none/cover.pdf")}, scratch_.Path("none/cover.pdf"),
       "No such file or directory"},
      {{"-o", scratch_.Path()}, scratch_.Path(), "Is a directory"},
      {{"-o", "/dev/full"}, "/dev/full", "No space left on device"},
      {{"-o", scratch_.Path("ok.pdf"), "--preview", scratch_.Path("file/look")},
       scratch_.Path("file/look-1.png"), "Not a directory"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = row.args;
    args.push_back(listing);
    const Outcome outcome = Cover(args);
    EXPECT_EQ(outcome.status, 1) << row.target;
    EXPECT_TRUE(outcome.err.starts_with("tamberlo-cover: cannot write '" + row.target + "': " +
                                        row.reason))
        << outcome.err;
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // No temporary file left behind; the PDF written before the failed preview stays whole.
  EXPECT_EQ(ScratchFiles(), (std::vector<std::string>{"disc.txt", "file", "ok.pdf"}));
  // The title "disc" on the front, the spines and the back; the listing's
  // file line (its header "DISC" reads as the title and is not set again);
  // the summary.
  EXPECT_EQ(PdfLines(scratch_.Path("ok.pdf")).size(), 6u);
  // An existing cover is replaced whole and keeps its mode, owner and group.
  WriteFile(scratch_.Path("ok.pdf"), "old");
  ASSERT_EQ(chmod(scratch_.Path("ok.pdf").c_str(), 0600), 0);
  ASSERT_EQ(chown(scratch_.Path("ok.pdf").c_str(), 65534, 65534), 0);
  ASSERT_EQ(Cover({"-o", scratch_.Path("ok.pdf"), listing}).status, 0);
  EXPECT_TRUE(ReadFile(scratch_.Path("ok.pdf")).starts_with("%PDF-"));
  ASSERT_EQ(stat(scratch_.Path("ok.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // A new one is made as any new file is.
  ASSERT_EQ(Cover({"-o", scratch_.Path("new.pdf"), listing}).status, 0);
  ASSERT_EQ(stat(scratch_.Path("new.pdf").c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// The temporary file's name does not grow with the output's: a name of the
// longest length a folder allows is written like any other.
TEST_F(CoverTest, OutputNamesUpToTheLongestAllowedAreWritten) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  for (const std::size_t length : {std::size_t{248}, std::size_t{255}}) {
    const std::string output = scratch_.Path(std::string(length - 4, 'c') + ".pdf");
    const Outcome outcome = Cover({"-o", output, scratch_.Path("disc.txt")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(output).starts_with("%PDF-")) << length;
    fs::remove(output);
  }
  EXPECT_EQ(ScratchFiles(), (std::vector<std::string>{"disc.txt", "file"}));
}

// A pipe nobody reads is an error at once, not a wait for a reader.
TEST_F(CoverTest, APipeWithoutReaderIsRefusedAtOnce) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  ASSERT_EQ(mkfifo(scratch_.Path("pipe").c_str(), 0600), 0);
  const Outcome outcome = Cover({"-o", scratch_.Path("pipe"), scratch_.Path("disc.txt")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tamberlo-cover: cannot write '" + scratch_.Path("pipe") + "': no reader\n");
}

// A stop signal while the cover is drawn removes its temporary file, and the
// program ends with 128 + the signal's number, as tamberlo-list does.
TEST_F(CoverTest, AStoppedRunLeavesNoTemporaryFile) {
  std::string listing = "DISC\r\n";
  for (int i = 0; i < 100000; ++i) listing += "a rather long file name number " + std::to_string(i) + "\r\n";
  listing += "\n\r\r\n";
  WriteFile(scratch_.Path("disc.txt"), listing);
  fs::create_directory(scratch_.Path("out"));
  WriteFile(scratch_.Path("out/disc.pdf"), "old cover");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t pid = Spawn({TAMBERLO_COVER_EXE, "-o", scratch_.Path("out/disc.pdf"), scratch_.Path("disc.txt")});
    ASSERT_GT(pid, 0);
    // Drawing takes seconds; the temporary file is there all that time.
    bool temporary_seen = false;
    for (int i = 0; i < 60000 && !temporary_seen; ++i) {
      temporary_seen =
          std::distance(fs::directory_iterator(scratch_.Path("out")), fs::directory_iterator()) > 1;
      if (!temporary_seen) usleep(1000);
    }
    EXPECT_TRUE(temporary_seen);
    kill(pid, signal);
    EXPECT_EQ(WaitWithWatchdog(pid), 128 + signal);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch_.Path("out")))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"disc.pdf"});
    EXPECT_EQ(ReadFile(scratch_.Path("out/disc.pdf")), "old cover");
  }
}

// A reader of the output pipe that goes away is an output error, told like
// any other, not a silent death by SIGPIPE.
TEST_F(CoverTest, AReaderOfItsPipeThatGoesAwayEndsItWithStatusOne) {
  std::string listing = "DISC\r\n";
  for (int i = 0; i < 5000; ++i) listing += "file name number " + std::to_string(i) + "\r\n";
  WriteFile(scratch_.Path("disc.txt"), listing + "\n\r\r\n");
  const std::string pipe = scratch_.Path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  const pid_t pid = Spawn({TAMBERLO_COVER_EXE, "-o", pipe, scratch_.Path("disc.txt")});
  ASSERT_GT(pid, 0);
  // The cover is far larger than the small pipe holds: it is still writing
  // when its reader goes away after the first bytes.
  pollfd first{reader, POLLIN, 0};
  EXPECT_EQ(poll(&first, 1, 60 * 1000), 1);
  close(reader);
  EXPECT_EQ(WaitWithWatchdog(pid), 1);
  EXPECT_EQ(ReadFile(scratch_.Path("stderr")),
            "tamberlo-cover: cannot write '" + pipe + "': Broken pipe\n");
}

// Usage and version texts are checked to have been written, as the listing is.
TEST_F(CoverTest, HelpOrVersionThatCannotBeWrittenExitsOne) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    // Standard output opened through the link is /dev/full itself.
    ASSERT_NO_THROW(fs::create_symlink("/dev/full", scratch_.Path("stdout")));
    EXPECT_EQ(WaitWithWatchdog(Spawn({TAMBERLO_COVER_EXE, option})), 1);
    EXPECT_EQ(ReadFile(scratch_.Path("stderr")),
              "tamberlo-cover: write error: No space left on device\n");
    fs::remove(scratch_.Path("stdout"));
  }
}

TEST_F(CoverTest, ThroughALinkTheFileIsReplacedAndTheLinkStays) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  // Standard output redirected to a file, as with "> disc.pdf".
  const Outcome piped = Cover({"-o", "/dev/stdout", scratch_.Path("disc.txt")});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out.starts_with("%PDF-"));
  struct stat st;
  ASSERT_EQ(lstat("/dev/stdout", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  fs::create_directory(scratch_.Path("covers"));
  WriteFile(scratch_.Path("covers/disc.pdf"), "old");
  fs::create_symlink("covers/disc.pdf", scratch_.Path("latest.pdf"));
  const Outcome linked = Cover({"-o", scratch_.Path("latest.pdf"), scratch_.Path("disc.txt")});
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(scratch_.Path("latest.pdf")));
  EXPECT_TRUE(ReadFile(scratch_.Path("covers/disc.pdf")).starts_with("%PDF-"));
  EXPECT_EQ(ScratchFiles(), (std::vector<std::string>{"covers", "disc.txt", "file", "latest.pdf"}));

  // A dangling link makes the file it names; the link stays.
  fs::create_symlink("covers/next.pdf", scratch_.Path("next.pdf"));
  const Outcome dangling = Cover({"-o", scratch_.Path("next.pdf"), scratch_.Path("disc.txt")});
  ASSERT_EQ(dangling.status, 0) << dangling.err;
  EXPECT_TRUE(fs::is_symlink(scratch_.Path("next.pdf")));
  EXPECT_TRUE(ReadFile(scratch_.Path("covers/next.pdf")).starts_with("%PDF-"));
}

// A disc image is scanned like the folder it holds, titled with its volume
// label.
TEST_F(CoverTest, ADiscImageIsCoveredUnderItsVolumeLabel) {
  TempTree tree{{"Src/Музыка/песня.mp3", "Src/readme.txt", "Src/Пусто/"}};
  const std::string iso = scratch_.Path("disc.iso");
  ASSERT_EQ(Run({"xorriso", "-as", "mkisofs", "-R", "-J", "-V", "MYDISC", "-o", iso,
                 tree.Path("Src")})
                .status,
            0);
  const std::string pdf = scratch_.Path("image.pdf");
  const Outcome covered = Cover({"-L", "2", "-o", pdf, iso});
  ASSERT_EQ(covered.status, 0) << covered.err;
  EXPECT_EQ(PdfInfo(pdf, "Title"), "MYDISC");
  EXPECT_EQ(ListingAfterTitles(pdf, "MYDISC"),
            (std::vector<std::string>{"МУЗЫКА", "песня", "ПУСТО", "readme"}));

  // Cut right after the root folder's sector, the image has lost its
  // folders: no cover that silently lacks them.
  std::ifstream in(iso, std::ios::binary);
  unsigned char root[4];
  in.seekg(16 * 2048 + 156 + 2);
  in.read(reinterpret_cast<char*>(root), 4);
  const long root_sector = root[0] | root[1] << 8 | root[2] << 16 | long{root[3]} << 24;
  ASSERT_EQ(truncate(iso.c_str(), (root_sector + 1) * 2048), 0);
  const Outcome damaged = Cover({"-L", "2", "-o", pdf, iso});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err.rfind("tamberlo-cover: damaged disc image '" + iso + "': ", 0), 0u)
      << damaged.err;
  EXPECT_EQ(damaged.err.find('\n'), damaged.err.size() - 1) << damaged.err;
  EXPECT_EQ(PdfInfo(pdf, "Title"), "MYDISC");
}

// An audio CD's cue sheet is covered with its track list under the disc's
// title; a sheet naming a missing file is no listing to print.
TEST_F(CoverTest, AnAudioCdIsCoveredWithItsTrackList) {
  std::ofstream(scratch_.Path("cd.bin"), std::ios::binary) << std::string(600 * 2352, '\0');
  std::ofstream(scratch_.Path("cd.cue"))
      << "TITLE \"Концерт\"\nFILE \"cd.bin\" BINARY\n"
         "TRACK 01 AUDIO\nTITLE \"Вступление\"\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nINDEX 01 00:04:00\n";
  const std::string pdf = scratch_.Path("cd.pdf");
  const Outcome covered = Cover({"-o", pdf, scratch_.Path("cd.cue")});
  ASSERT_EQ(covered.status, 0) << covered.err;
  // The disc's title heads it as a volume label does, in capitals.
  EXPECT_EQ(PdfInfo(pdf, "Title"), "КОНЦЕРТ");
  EXPECT_EQ(ListingAfterTitles(pdf, "КОНЦЕРТ"),
            (std::vector<std::string>{"01 - Вступление", "Track 02"}));

  std::ofstream(scratch_.Path("lost.cue")) << "FILE \"lost.bin\" BINARY\nTRACK 01 AUDIO\n";
  const Outcome lost = Cover({"-o", pdf, scratch_.Path("lost.cue")});
  EXPECT_EQ(lost.status, 2);
  EXPECT_EQ(lost.err.rfind("tamberlo-cover: unreadable disc image '" + scratch_.Path("lost.cue") +
                               "': ",
                           0),
            0u)
      << lost.err;
  EXPECT_EQ(lost.err.find('\n'), lost.err.size() - 1) << lost.err;
}

// Root reads every folder, so the cover program runs as nobody there; a
// folder with mode 000 then cannot be read. The cover holds the rest, as
// tamberlo-list lists it, and names the folder it could not read.
TEST_F(CoverTest, AnUnreadableFolderIsNamedAndMakesTheExitStatusOne) {
  std::vector<std::string> runner;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    runner = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  }
  TempTree tree{{"Disc/Locked/secret.txt", "Disc/Open/x.txt", "Disc/y.txt"}};
  ASSERT_EQ(chmod(tree.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(tree.Path("Disc/Locked").c_str(), 0), 0);
  const std::string pdf = tree.Path("cover.pdf");
  ASSERT_EQ(chmod(tree.Path().c_str(), 0777), 0);
  std::vector<std::string> args = runner;
  args.insert(args.end(), {TAMBERLO_COVER_EXE, "-L", "2", "-o", pdf, tree.Path("Disc")});
  const Outcome covered = Run(args);
  chmod(tree.Path("Disc/Locked").c_str(), 0755);
  EXPECT_EQ(covered.status, 1);
  EXPECT_EQ(covered.err,
            "tamberlo-cover: cannot read " + tree.Path("Disc/Locked") + ": Permission denied\n");
  EXPECT_EQ(ListingAfterTitles(pdf, "DISC"),
            (std::vector<std::string>{"LOCKED", "OPEN", "x", "y"}));
}

}  // namespace
}  // namespace tamberlo
