// tamberlo-cover --print through a real CUPS server: a cups-pdf queue prints
// the cover to a PDF, which must match the one written directly. Without a
// server (a developer's machine) the test skips; CI starts one with
// scripts/cups_start.sh and sets TAMBERLO_REQUIRE_CUPS=1, which turns the
// skip into a failure.
#include <gtest/gtest.h>

#include <QImage>
#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "tests/cover/cover_fixture.h"

namespace tamberlo {
namespace {

constexpr int kDpi = 300;
constexpr double kPxPerMm = kDpi / 25.4;
/// How long CUPS and cups-pdf may take to turn a job into a file.
constexpr std::chrono::seconds kLongestJob{90};

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

/// Distances in pixels from every pixel to the nearest ink (dark) pixel of
/// image: two passes of a 3-4 chamfer, a third of which is a pixel.
class InkDistance {
 public:
  explicit InkDistance(const QImage& image)
      : width_(image.width()), height_(image.height()), d_(std::size_t(width_) * height_) {
    constexpr int kFar = 1 << 28;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) At(x, y) = qGray(image.pixel(x, y)) < 128 ? 0 : kFar;
    const auto relax = [&](int x, int y, int dx, int dy, int cost) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < width_ && ny < height_)
        At(x, y) = std::min(At(x, y), At(nx, ny) + cost);
    };
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
      }
    for (int y = height_ - 1; y >= 0; --y)
      for (int x = width_ - 1; x >= 0; --x) {
        relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
      }
  }

  /// In millimetres, from the pixel (x, y); far off the image, a metre.
  double Mm(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 1000;
    return d_[std::size_t(y) * width_ + x] / 3.0 / kPxPerMm;
  }

 private:
  int& At(int x, int y) { return d_[std::size_t(y) * width_ + x]; }
  int width_, height_;
  std::vector<int> d_;
};

/// The farthest any ink of a, moved by (dx, dy) mm, lies from ink of b.
double FarthestInk(const QImage& a, const QImage& b, double dx = 0, double dy = 0) {
  const InkDistance to_b(b);
  double farthest = 0;
  int ink = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (qGray(a.pixel(x, y)) < 128) {
        ++ink;
        farthest = std::max(farthest, to_b.Mm(x + qRound(dx * kPxPerMm), y + qRound(dy * kPxPerMm)));
      }
  EXPECT_GT(ink, 1000);  // a page with the cover on it, not a blank one
  return farthest;
}

class PrintTest : public CoverTest {
 protected:
  void SetUp() override {
    queue_ = Env("TAMBERLO_CUPS_QUEUE", "TamberloPDF");
    out_dir_ = Env("TAMBERLO_CUPS_PDF_DIR", "/var/spool/tamberlo-cups-pdf");
    std::string missing;
    if (Run({"lpstat", "-r"}).out.find("scheduler is running") == std::string::npos)
      missing = "no CUPS server answers";
    else if (Run({"lpstat", "-p", queue_}).status != 0)
      missing = "CUPS has no queue '" + queue_ + "'";
    else if (!fs::is_directory(out_dir_))
      missing = "no folder '" + out_dir_ + "' for the PDF queue's output";
    if (missing.empty()) return;
    if (std::getenv("TAMBERLO_REQUIRE_CUPS") != nullptr)
      FAIL() << missing << " (start one with scripts/cups_start.sh)";
    GTEST_SKIP() << missing << "; scripts/cups_start.sh starts one with a PDF queue";
  }

  std::set<std::string> Printed() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_dir_)) names.insert(entry.path().string());
    return names;
  }

  /// The file the queue made of the job titled title, sent after before was
  /// taken: the new file named after it (cups-pdf names files by the job's
  /// title), once whole (poppler reads it and its size has settled).
  std::string AwaitPrinted(const std::set<std::string>& before, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestJob;
    std::uintmax_t last_size = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      for (const std::string& name : Printed()) {
        if (before.count(name) != 0 || fs::path(name).filename().string().find(title) == std::string::npos)
          continue;
        std::error_code error;
        const std::uintmax_t size = fs::file_size(name, error);
        if (!error && size > 0 && size == last_size && Run({"pdfinfo", name}).status == 0)
          return name;
        last_size = error ? 0 : size;
      }
    }
    ADD_FAILURE() << "no PDF from queue '" << queue_ << "' in " << out_dir_ << " within "
                  << kLongestJob.count() << " s";
    return "";
  }

  QImage Page(const std::string& pdf, const std::string& name) {
    const std::string png = scratch_.Path(name);
    EXPECT_EQ(Run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-png", "-singlefile", pdf, png})
                  .status,
              0);
    return QImage(QString::fromStdString(png + ".png"));
  }

  std::string queue_;
  std::string out_dir_;
};

// The printed cover and the PDF written directly: the same paper, and every
// line (all ink) within 0.5 mm; an offset moves all of it by the offset.
TEST_F(PrintTest, APrintedCoverMatchesTheWrittenOneAtTrueScale) {
  std::string listing = "DISC\r\nMUSIC\r\n";
  for (int i = 0; i < 40; ++i) listing += "трек " + std::to_string(i) + "\r\n";
  WriteFile(scratch_.Path("disc.txt"), listing + "\n\r\r\n");
  const std::string title = "PrintCheck" + std::to_string(getpid());
  const std::string direct = scratch_.Path("direct.pdf");
  ASSERT_EQ(Cover({"-t", title, "-o", direct, scratch_.Path("disc.txt")}).status, 0);

  std::set<std::string> before = Printed();
  const Outcome printed = Cover({"--print", "-P", queue_, "-t", title, scratch_.Path("disc.txt")});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.err, "");
  EXPECT_FALSE(fs::exists("cover.pdf"));  // printing alone writes no PDF
  const std::string job = AwaitPrinted(before, title);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(PdfInfo(job, "Page size"), PdfInfo(direct, "Page size"));
  EXPECT_EQ(PdfInfo(job, "Pages"), "1");
  const QImage want = Page(direct, "direct"), got = Page(job, "printed");
  ASSERT_EQ(got.size(), want.size());
  EXPECT_LE(FarthestInk(want, got), 0.5);
  EXPECT_LE(FarthestInk(got, want), 0.5);
  fs::remove(job);

  before = Printed();
  const Outcome shifted =
      Cover({"--print", "-P", queue_, "--offset", "2,-1.5", "-t", title, scratch_.Path("disc.txt")});
  ASSERT_EQ(shifted.status, 0) << shifted.err;
  const std::string shifted_job = AwaitPrinted(before, title);
  ASSERT_FALSE(shifted_job.empty());
  const QImage moved = Page(shifted_job, "shifted");
  EXPECT_LE(FarthestInk(want, moved, 2, -1.5), 0.5);
  EXPECT_GT(FarthestInk(want, moved), 1.0);
  fs::remove(shifted_job);
}

// A queue's correction stored by the cover window moves what is printed on
// it; an offset or scale on the command line stands in its place.
TEST_F(PrintTest, TheQueuesStoredCorrectionMovesThePrint) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nMUSIC\r\nтрек 1\r\n\n\r\r\n");
  const std::string title = "StoredCheck" + std::to_string(getpid());
  const std::string direct = scratch_.Path("direct.pdf");
  ASSERT_EQ(Cover({"-t", title, "-o", direct, scratch_.Path("disc.txt")}).status, 0);
  const QImage want = Page(direct, "direct");
  {
    QSettings stored(QString::fromStdString(scratch_.Path("config/tamberlo/tamberlo.conf")),
                     QSettings::IniFormat);
    stored.setValue(QString::fromStdString("printer-" + queue_ + "/offset-x"), 3);
    stored.setValue(QString::fromStdString("printer-" + queue_ + "/offset-y"), -2);
  }
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", scratch_.Path("config").c_str(), 1), 0);
  struct Row {
    std::vector<std::string> args;
    double dx, dy;
  };
  const Row rows[] = {{{}, 3, -2}, {{"--offset", "0,0"}, 0, 0}};
  for (const Row& row : rows) {
    std::vector<std::string> args{"-P", queue_, "-t", title, scratch_.Path("disc.txt")};
    args.insert(args.begin(), row.args.begin(), row.args.end());
    const std::set<std::string> before = Printed();
    const Outcome printed = Cover(args);
    EXPECT_EQ(printed.status, 0) << printed.err;
    const std::string job = AwaitPrinted(before, title);
    if (job.empty()) continue;
    const QImage got = Page(job, "stored");
    EXPECT_LE(FarthestInk(want, got, row.dx, row.dy), 0.5) << row.dx;
    fs::remove(job);
  }
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(PrintTest, AnUnknownQueueIsOneLineAndExitOne) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  const Outcome outcome = Cover({"-P", "NoSuchQueue", scratch_.Path("disc.txt")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tamberlo-cover: no print queue named 'NoSuchQueue'\n");
  EXPECT_FALSE(fs::exists("cover.pdf"));
}

class SheetTest : public CoverTest {
 protected:
  QImage RenderPage(const std::string& pdf, const std::string& png) {
    const Outcome made =
        Run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-png", "-singlefile", pdf, png});
    EXPECT_EQ(made.status, 0) << made.err;
    return QImage(QString::fromStdString(png + ".png"));
  }
};

// The check sheet's marks stand at their millimetres from the sheet's
// corner: the frame 10 mm inside the edges, the crosshairs at the labels'
// and the jewel front's centres, the rulers' 10 mm ticks. Scaled, each mark
// moves as far from the corner as the scale says, and then by the offset.
TEST_F(SheetTest, TheCheckSheetsMarksStandAtTheirMillimetres) {
  struct Mark {
    double x, y;
  };
  const Mark a4_marks[] = {{10, 10},   {200, 10},    {200, 287},   {10, 287},   {105, 79.9},
                           {99, 79.9}, {105, 73.9},  {105, 218.3}, {111, 218.3}, {105, 83.5},
                           {50, 9.5},  {9.5, 120},   {100, 0.5},   {0.5, 250}};
  const Mark letter_marks[] = {{10, 10}, {205.9, 269.4}, {107.95, 71.1}, {107.95, 209.5}};
  struct Row {
    std::vector<std::string> args;
    std::vector<Mark> marks;
    double scale_x, scale_y, dx, dy;
  };
  const Row rows[] = {
      {{}, {std::begin(a4_marks), std::end(a4_marks)}, 1, 1, 0, 0},
      {{"-p", "letter"}, {std::begin(letter_marks), std::end(letter_marks)}, 1, 1, 0, 0},
      {{"--scale", "95,102.5"}, {std::begin(a4_marks), std::end(a4_marks)}, 0.95, 1.025, 0, 0},
      {{"--scale", "104,97", "--offset", "2.5,-1.5"}, {std::begin(a4_marks), std::end(a4_marks)},
       1.04, 0.97, 2.5, -1.5},
  };
  for (const Row& row : rows) {
    std::string name;
    for (const std::string& arg : row.args) name += arg + " ";
    SCOPED_TRACE(name);
    std::vector<std::string> args{"--calibration", "-o", scratch_.Path("check.pdf")};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome made = Cover(args);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    const QImage page = RenderPage(scratch_.Path("check.pdf"), scratch_.Path("check"));
    ASSERT_FALSE(page.isNull());
    const InkDistance ink(page);
    int seen = 0;
    for (const Mark& mark : row.marks) {
      const double x = mark.x * row.scale_x + row.dx, y = mark.y * row.scale_y + row.dy;
      if (x < 0.2 || y < 0.2 || x > page.width() / kPxPerMm || y > page.height() / kPxPerMm)
        continue;
      ++seen;
      EXPECT_LE(ink.Mm(qRound(x * kPxPerMm), qRound(y * kPxPerMm)), 0.3)
          << "mark at " << mark.x << "," << mark.y << " mm";
    }
    EXPECT_GE(seen, static_cast<int>(row.marks.size()) - 3);  // a few shifted off the sheet
    // Where the second label's centre was before the scale, nothing is left.
    if (row.scale_x != 1) {
      EXPECT_GT(ink.Mm(qRound(105 * kPxPerMm), qRound(218.3 * kPxPerMm)), 1.0);
    }
  }
  EXPECT_EQ(Cover({"--calibration", scratch_.Path("check.pdf")}).status, 2);
  EXPECT_EQ(Cover({"--calibration", "--scale", "89,100"}).status, 2);
}

// --outline draws the labels' edges, Ø117 and Ø41, thin and light grey: on
// the edges, and only with the option.
TEST_F(SheetTest, AnOutlineDrawsTheLabelsEdges) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  for (const bool outline : {false, true}) {
    std::vector<std::string> args{"-c", "label", "-o", scratch_.Path("label.pdf"), scratch_.Path("disc.txt")};
    if (outline) args.push_back("--outline");
    ASSERT_EQ(Cover(args).status, 0);
    const QImage page = RenderPage(scratch_.Path("label.pdf"), scratch_.Path("label"));
    for (const double centre_y : {79.9, 218.3})
      for (const double radius : {58.5, 20.5})
        for (const double sign : {-1.0, 1.0}) {
          // The darkest pixel across the edge, within 0.3 mm.
          int darkest = 255;
          const int x = qRound((105 + sign * radius) * kPxPerMm);
          for (int dx = -4; dx <= 4; ++dx)
            darkest = std::min(darkest, qGray(page.pixel(x + dx, qRound(centre_y * kPxPerMm))));
          if (outline) {
            EXPECT_LT(darkest, 235) << radius;
            EXPECT_GT(darkest, 128) << radius;  // light grey, not black ink
          } else {
            EXPECT_EQ(darkest, 255) << radius;
          }
        }
  }
}

// Where no CUPS server answers (here: one looked for where none is), there
// is no printer at all: one line, exit 1, and no PDF in its place.
TEST_F(CoverTest, WithoutAnyPrinterPrintingIsOneLineAndExitOne) {
  WriteFile(scratch_.Path("disc.txt"), "DISC\r\nreadme\r\n\n\r\r\n");
  ASSERT_EQ(setenv("CUPS_SERVER", scratch_.Path("no-cups.sock").c_str(), 1), 0);
  const Outcome outcome = Cover({"--print", scratch_.Path("disc.txt")});
  unsetenv("CUPS_SERVER");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "tamberlo-cover: no printer is set up (no CUPS server answers, or it has no queue)\n");
  EXPECT_FALSE(fs::exists("cover.pdf"));
}

}  // namespace
}  // namespace tamberlo
