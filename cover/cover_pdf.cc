#include "cover/cover_pdf.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>

#include "cover/cover_fonts.h"
#include "cover/cover_page.h"
#include "cover/cover_painter.h"
#include "cover_layout/listing_title.h"
#include "platform/core/replacing_file.h"

namespace tamberlo::cover {

namespace {

std::string CannotWrite(const std::string& path, int error) {
  // A pipe opened with no reader (the only ENXIO of an existing output):
  // nobody will ever take the cover.
  return "cannot write '" + path + "': " + (error == ENXIO ? "no reader" : std::strerror(error));
}

}  // namespace

bool WriteReplacing(const std::string& path, const std::function<void(QFile&)>& draw,
                    std::string& error) {
  ReplacingFile target;
  if (const int failure = target.Open(path)) {
    error = CannotWrite(path, failure);
    return false;
  }
  QFile file;
  if (!file.open(target.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    error = "cannot write '" + path + "': " + file.errorString().toStdString();
    return false;
  }
  draw(file);
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    error = "cannot write '" + path + "': " + file.errorString().toStdString();
    return false;
  }
  file.close();
  if (const int failure = target.Commit()) {
    error = CannotWrite(path, failure);
    return false;
  }
  return true;
}

bool WriteCoverPdf(const std::string& path, const CoverLayout& layout, Paper paper,
                   const std::string& title, Point offset, std::string& error) {
  return WriteReplacing(
      path,
      [&](QFile& file) {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(CoverPageLayout(paper, layout.cover_case));
        writer.setTitle(QString::fromUtf8(title));
        writer.setCreator(QStringLiteral("tamberlo-cover"));
        QPainter painter(&writer);
        CoverPainter sheets(painter);
        sheets.SetOffset(offset);
        for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
          if (i > 0) writer.newPage();
          sheets.Paint(layout.sheets[i]);
        }
      },
      error);
}

CoverLayout MeasuredLayout(const std::vector<ListingLine>& lines, const std::string& title,
                           CoverCase cover_case, Paper paper, bool kinds_known) {
  // Measured at the PDF's resolution, so that what fits there fits in print.
  QImage measuring(1, 1, QImage::Format_RGB32);
  measuring.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
  measuring.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
  CoverFonts fonts(&measuring);
  return LayOutCover(
      lines, title,
      CoverSetup{cover_case, paper, lines.empty() ? "" : Summary(lines, kinds_known)},
      [&](std::string_view text, double size, bool bold) { return fonts.Measure(text, size, bold); });
}

}  // namespace tamberlo::cover
