// tamberlo-cover: a listing set as a disc cover (jewel case, slim case, DVD
// case or disc label), written as PDF or printed, with PNG previews on
// request. It draws through Qt Gui on the offscreen platform, so it needs no
// display.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <string>

#include "cover/cover_args.h"
#include "cover/cover_painter.h"
#include "cover/cover_pdf.h"
#include "cover/cover_printer.h"
#include "cover/folder_scan.h"
#include "cover/listing_file.h"
#include "cover/printer_calibration.h"
#include "cover_layout/cover_layout.h"
#include "cover_layout/known_kinds.h"
#include "cover_layout/listing_text.h"
#include "cover_layout/listing_title.h"
#include "cli_frame/program_frame.h"
#include "cli_frame/scan_source.h"
#include "cli_frame/stop_signals.h"
#include "disc_image/disc_image_enumerator.h"
#include "platform/core/exceptions.h"
#include "platform/core/version.h"
#include "platform/core/translation.h"

namespace tamberlo::cover {
namespace {

constexpr int kPreviewDpi = 150;

// Qt's notes and warnings (no runtime folder, a substituted font) tell the
// user nothing about the cover; only its critical messages get through.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) Tell(message.toStdString());
}

SheetAdjust Adjust(const CoverArgs& args) {
  return {args.offset, {args.scale.x / 100, args.scale.y / 100}, args.outline};
}

// A printer's stored correction stands wherever the command line does not
// give its own.
SheetAdjust PrinterAdjust(const CoverArgs& args) {
  SheetAdjust adjust = Adjust(args);
  const std::string queue = QueueName(args.queue);
  if (queue.empty()) return adjust;
  const SheetAdjust stored = AdjustOf(StoredCalibration(queue));
  if (!args.offset_given) adjust.offset = stored.offset;
  if (!args.scale_given) adjust.scale = stored.scale;
  return adjust;
}

bool WritePreviews(const CoverArgs& args, const CoverLayout& layout, std::string& error) {
  const double px_per_mm = kPreviewDpi / 25.4;
  for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
    QImage image(qRound(layout.paper.width * px_per_mm), qRound(layout.paper.height * px_per_mm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(px_per_mm * 1000));
    image.setDotsPerMeterY(qRound(px_per_mm * 1000));
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      CoverPainter sheets(painter);
      sheets.SetAdjust(Adjust(args));
      sheets.Paint(layout.sheets[i]);
    }
    const std::string path = args.preview + "-" + std::to_string(i + 1) + ".png";
    if (!WriteReplacing(path, [&](QFile& file) { image.save(&file, "PNG"); }, error))
      return false;
  }
  return true;
}

void TellBookletPages(const CoverArgs& args, const CoverLayout& layout, bool wrote_pdf) {
  const auto pages = static_cast<unsigned long>(layout.booklet_pages);
  const std::string past =
      layout.cover_case == CoverCase::kLabel
          ? Format(TrN("the listing goes on past the label into %d booklet page at %g pt",
                       "the listing goes on past the label into %d booklet pages at %g pt", pages),
                   layout.booklet_pages, layout.size_pt)
          : Format(TrN("the listing goes on past the cover into %d booklet page at %g pt",
                       "the listing goes on past the cover into %d booklet pages at %g pt", pages),
                   layout.booklet_pages, layout.size_pt);
  const std::size_t sheets = layout.sheets.size();
  const std::string holds =
      wrote_pdf ? Format(TrN("%s holds %zu sheet", "%s holds %zu sheets", sheets), args.output.c_str(), sheets)
                : Format(TrN("the print job holds %zu sheet", "the print job holds %zu sheets", sheets), sheets);
  Tell(past + "; " + holds);
}

/// What the cover sets: the title and the lines, and whether their kinds
/// were told rather than inferred.
struct CoverText {
  std::string title;
  std::vector<ListingLine> lines;
  bool kinds_known = false;
  /// The folders of a scan that could not be read, one line each.
  std::vector<std::string> unread;
};

// Why the bytes are no listing, in the program's own English.
std::string NotAListingInEnglish(NotAListing why) {
  switch (why) {
    case NotAListing::kBinary: return Tr("not a listing: it holds binary data");
    case NotAListing::kNoLineEnds: return Tr("not a listing: it has no line ends");
    case NotAListing::kNo: break;
  }
  return Tr("not a listing");
}

int ReadListing(const CoverArgs& args, CoverText& text) {
  auto file = ListingFromFile(args.listing, args.title);
  const std::string name = args.listing.empty() ? Tr("standard input") : args.listing;
  if (!file && file.why().read_error != 0)
    return Fail(kExitBadInput, Format(Tr("cannot read '%s': %s"), name.c_str(),
                                      std::strerror(file.why().read_error)));
  if (!file) return Fail(kExitBadInput, name + ": " + NotAListingInEnglish(file.why().not_a_listing));
  text.title = std::move(file->title);
  text.lines = std::move(file->lines);
  return kExitSucceeded;
}

// The folder's listing as tamberlo-list would write it, titled after the
// start folder: its header line where the walk writes one, which is then not
// set again, else its name; or titled as given. Where the walk tells no
// kinds, the lines are read like a listing file's, whole, so that the blocks
// nest as written.
// A disc image, when given, serves the folders in place of the file system.
int ScanListing(const CoverArgs& args, CoverText& text, DiscImageEnumerator* image) {
  ScanOptions options = args.scan.options;
  options.StartFolder = image ? image->StartFolder() : args.listing;
  ScannedFolder folder;
  try {
    folder = ScanFolder(options, args.scan.extensions, image);
  } catch (const Exception& error) {
    return Fail(kExitFailed, error.Message());
  }
  // As tamberlo-list does, the cover holds what could be read, and what
  // could not is told, never left out without a word.
  for (const auto& [path, error] : folder.unreadable)
    text.unread.push_back(Format(Tr("cannot read %s: %s"), path.c_str(), std::strerror(error)));
  if (image && image->Damage().Any())
    text.unread.push_back(Format(Tr("damaged disc image '%s': %s"), args.listing.c_str(),
                                 DescribeInEnglish(image->Damage()).c_str()));
  for (const std::string& message : text.unread) Tell(message);
  std::string start_header;
  if (!folder.lines.empty() && folder.kinds.size() == folder.lines.size()) {
    KnownListing known = FromKnownKinds(folder.lines, folder.kinds);
    text.lines = std::move(known.lines);
    start_header = std::move(known.title);
    text.kinds_known = true;
  } else {
    std::string bytes, error;
    for (const std::string& line : folder.lines) (bytes += line) += "\r\n";
    if (!ParseListing(bytes, text.lines, error))
      return Fail(kExitFailed, args.listing + ": " + error);
    if (folder.start_header) {
      start_header = text.lines.front().text;
      text.lines.erase(text.lines.begin());
    }
  }
  text.title = args.title            ? DisplayText(*args.title)
               : start_header.empty() ? FolderTitle(args.listing)
                                      : start_header;
  // A title of the user's own leaves the start folder's header on the
  // cover, as from a listing file, unless it reads the same.
  if (args.title && !start_header.empty()) {
    text.lines.insert(text.lines.begin(), {std::move(start_header), LineKind::kHeader});
    DropTitleLine(text.lines, text.title);
  }
  return 0;
}

// Qt reads options of its own (-platform, -title, ...) from the command
// line; ours are parsed already, and none of them is meant for Qt.
std::unique_ptr<QGuiApplication> StartQt(char* program) {
  // The cover is drawn, never shown: no display is needed or wanted.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtMessages);
  static int qt_argc = 1;
  static char* qt_argv[] = {program, nullptr};
  return std::make_unique<QGuiApplication>(qt_argc, qt_argv);
}

int Output(const CoverArgs& args, const CoverLayout& layout, const std::string& title) {
  std::string error;
  const bool write_pdf = !args.print || args.output_given;
  if (write_pdf && !WriteCoverPdf(args.output, layout, args.paper, title, Adjust(args), error))
    return Fail(kExitFailed, error);
  if (args.print &&
      !PrintCover(layout, args.paper, title, args.queue, PrinterAdjust(args), error))
    return Fail(kExitFailed, error);
  if (layout.booklet_pages > 0) TellBookletPages(args, layout, write_pdf);
  if (!args.preview.empty() && !WritePreviews(args, layout, error)) return Fail(kExitFailed, error);
  return 0;
}

int MakeCalibration(const CoverArgs& args, char* program) {
  HandleStopSignals();
  const std::unique_ptr<QGuiApplication> application = StartQt(program);
  return Output(args, MeasuredCalibration(args.paper), "Лист проверки");
}

int MakeCover(const CoverArgs& args, char* program) {
  // A stopped run leaves no temporary file beside its output.
  HandleStopSignals();
  CoverText text;
  // A disc image is told by its volume descriptors: a listing has none.
  const ScanSource source = OpenScanSource(args.listing);
  DiscImageEnumerator* image = source.image.get();
  // A CD image's descriptor is text, but no listing once its tracks are told.
  if (source.kind == ScanSource::Kind::kNoImage &&
      source.image_error.kind == DiscImageError::Kind::kBadTracks)
    return Fail(kExitBadInput, Format(Tr("unreadable disc image '%s': %s"), args.listing.c_str(),
                                      DescribeInEnglish(source.image_error).c_str()));
  if (source.kind == ScanSource::Kind::kNoDisc)
    return Fail(kExitBadInput, DescribeUnopened(args.listing, source));
  const bool from_folder = image || source.kind == ScanSource::Kind::kFolder;
  if (!from_folder && args.scan_options)
    return Fail(kExitBadInput,
                args.listing.empty()
                    ? std::string(Tr("the options -L, -e, -d, -f, -R and -k list a FOLDER, and "
                                     "standard input is not one"))
                    : Format(Tr("the options -L, -e, -d, -f, -R and -k list a FOLDER, and '%s' "
                                "is not one"),
                             args.listing.c_str()));
  if (const int status = from_folder ? ScanListing(args, text, image) : ReadListing(args, text))
    return status;
  const std::unique_ptr<QGuiApplication> application = StartQt(program);
  const CoverLayout layout =
      MeasuredLayout(text.lines, text.title, args.cover_case, args.paper, text.kinds_known,
                     args.number);
  if (const int status = Output(args, layout, text.title)) return status;
  return text.unread.empty() ? kExitSucceeded : kExitFailed;
}

}  // namespace
}  // namespace tamberlo::cover

int main(int argc, char** argv) {
  using namespace tamberlo;
  using namespace tamberlo::cover;
  StartProgram("tamberlo-cover");
  CoverArgs args;
  std::string error;
  if (!ParseCoverArgs(argc, argv, args, error)) {
    Fail(kExitBadInput, error);
    std::fputs(Tr("Try 'tamberlo-cover --help'.\n"), stderr);
    return kExitBadInput;
  }
  if (args.help) return PrintOut(Tr(kCoverUsage));
  if (args.version) return PrintOut(std::string("tamberlo-cover ") + kVersion + "\n");
  if (!CaseFits(args.cover_case, args.paper))
    return Fail(kExitBadInput, Tr("a DVD cover does not fit on Letter paper inside the printer's "
                                  "margins: use A4 or Legal (--paper a4 or --paper legal)"));
  if (args.calibration && (!args.listing.empty() || args.scan_options))
    return Fail(kExitBadInput, Tr("--calibration makes a check sheet and takes no LISTING or FOLDER"));
  return args.calibration ? MakeCalibration(args, argv[0]) : MakeCover(args, argv[0]);
}
