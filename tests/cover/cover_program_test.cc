// tamberlo-cover as a user meets it: a listing in, a PDF out that poppler
// reads back, exit statuses and messages for what goes wrong.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/core/program_outcome.h"
#include "tests/core/temp_tree.h"

extern char** environ;

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

const std::string kFffd = "\xEF\xBF\xBD";
// The first bytes of a PNG image: CR LF at the end, NUL bytes inside.
const char kPngBytes[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\r\n";
const std::string kPngStart(kPngBytes, sizeof kPngBytes - 1);

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0, at;
  while ((at = text.find(end, start)) != std::string::npos) {
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class CoverTest : public ::testing::Test {
 protected:
  /// Runs program (found on PATH unless it has a "/") with its standard input
  /// from in_path (or /dev/null) and its outputs kept.
  Outcome Run(const std::vector<std::string>& args, const std::string& in_path = "/dev/null") {
    const pid_t pid = Spawn(args, in_path);
    Outcome outcome;
    outcome.status = WaitWithWatchdog(pid);
    outcome.out = ReadFile(scratch_.Path("stdout"));
    outcome.err = ReadFile(scratch_.Path("stderr"));
    fs::remove(scratch_.Path("stdout"));
    fs::remove(scratch_.Path("stderr"));
    return outcome;
  }

  /// Starts program as Run does; -1 when it cannot be started.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& in_path = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string out = scratch_.Path("stdout"), err = scratch_.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << args[0];
    return error == 0 ? pid : -1;
  }

  /// The exit status; -1 for a child ended by a signal (its number in
  /// signal), -3 for one still running after a minute, which is then killed.
  static int WaitWithWatchdog(pid_t pid, int* signal = nullptr) {
    if (pid < 0) return -1;
    int raw = 0;
    for (int waited = 0; waitpid(pid, &raw, WNOHANG) == 0; ++waited) {
      if (waited == 6000) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        return -3;
      }
      usleep(10000);
    }
    if (signal != nullptr) *signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  Outcome Cover(std::vector<std::string> args, const std::string& in_path = "/dev/null") {
    args.insert(args.begin(), TAMBERLO_COVER_EXE);
    return Run(args, in_path);
  }

  /// The PDF's text in the order it was drawn, one entry per line of text.
  std::vector<std::string> PdfLines(const std::string& pdf) {
    const Outcome text = Run({"pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(text.status, 0) << text.err;
    std::vector<std::string> lines;
    for (std::string line : Split(text.out, "\n")) {
      if (!line.empty() && line[0] == '\f') line.erase(0, 1);
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::string PdfInfo(const std::string& pdf, const std::string& field) {
    const Outcome info = Run({"pdfinfo", pdf});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const std::string& line : Split(info.out, "\n")) {
      if (!line.starts_with(field + ":")) continue;
      const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
  }

  /// The PDF's lines after its titles: the front's title, then the title
  /// along each spine, where pdftotext gives each word a line of its own.
  std::vector<std::string> ListingAfterTitles(const std::string& pdf, const std::string& title) {
    std::vector<std::string> lines = PdfLines(pdf);
    std::vector<std::string> titles{title};
    for (int spine = 0; spine < 2; ++spine)
      for (const std::string& word : Split(title, " ")) titles.push_back(word);
    const std::size_t count = std::min(titles.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + count), titles);
    lines.erase(lines.begin(), lines.begin() + count);
    return lines;
  }

  /// The files in the scratch folder, so a test sees what a run left behind.
  std::vector<std::string> ScratchFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempTree scratch_{{"file"}};
};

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
  EXPECT_EQ(PdfInfo(pdf, "Title"), "ДИСК");

  // The title on the front and both spines, then every line of the listing.
  const std::vector<std::string> expected = Shown(listed.out);
  EXPECT_EQ(ListingAfterTitles(pdf, "ДИСК"), expected);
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
  std::vector<std::string> read = ListingAfterTitles(pdf, "ARCHIVE");
  ASSERT_EQ(read.size(), lines.size() + 1);
  EXPECT_TRUE(read.back().starts_with("a name much too long")) << read.back();
  EXPECT_TRUE(read.back().ends_with("…")) << read.back();
  read.pop_back();
  EXPECT_EQ(read, lines);
}

TEST_F(CoverTest, AnEmptyListingGivesTheTitleAlone) {
  WriteFile(scratch_.Path("My disc.txt"), "");
  const std::string pdf = scratch_.Path("empty.pdf");
  const Outcome named = Cover({"-o", pdf, scratch_.Path("My disc.txt")});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(ListingAfterTitles(pdf, "My disc.txt"), std::vector<std::string>());

  const Outcome piped = Cover({"-o", pdf});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(PdfLines(pdf), std::vector<std::string>());
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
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
  const std::vector<std::string> lines = ListingAfterTitles(pdf, "DISC");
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
  const std::vector<std::string> lines = ListingAfterTitles(pdf, "DISC");
  ASSERT_EQ(lines.size(), 6u);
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
      {"DISC\nreadme\n", "not a listing: its lines do not end in CR LF"},
      {"DISC\r\nreadme", "not a listing: its lines do not end in CR LF"},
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
  EXPECT_EQ(ScratchFiles(), (std::vector<std::string>{"bad.txt", "file"}));
}

TEST_F(CoverTest, ABadCommandLineExitsTwoWithOneLineNamingTheProblem) {
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string missing = scratch_.Path("missing.txt");
  const Row rows[] = {
      {{"--paper", "a5"}, "option '--paper' needs a4 or letter, not 'a5'"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-o"}, "option '-o' needs a value"},
      {{"--output="}, "option '--output' needs a value that is not empty"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"one.txt", "two.txt"}, "more than one LISTING given: 'two.txt'"},
      {{missing}, "cannot read '" + missing + "': No such file or directory"},
      {{scratch_.Path()}, "cannot read '" + scratch_.Path() + "': Is a directory"},
  };
  for (const Row& row : rows) {
    const Outcome outcome = Cover(row.args);
    EXPECT_EQ(outcome.status, 2) << row.message;
    EXPECT_TRUE(outcome.err.starts_with("tamberlo-cover: " + row.message + "\n")) << outcome.err;
  }
  EXPECT_FALSE(fs::exists("cover.pdf"));
  const Outcome help = Cover({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tamberlo-cover")) << help.out;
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
  EXPECT_EQ(PdfLines(scratch_.Path("ok.pdf")).size(), 5u);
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
// program still ends as that signal ends it.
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
    int ended_by = 0;
    EXPECT_EQ(WaitWithWatchdog(pid, &ended_by), -1);
    EXPECT_EQ(ended_by, signal);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch_.Path("out")))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"disc.pdf"});
    EXPECT_EQ(ReadFile(scratch_.Path("out/disc.pdf")), "old cover");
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

}  // namespace
}  // namespace tamberlo
