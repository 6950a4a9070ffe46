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
#include "cover_layout/calibration_sheet.h"
#include "cover_layout/listing_title.h"
#include "platform/core/replacing_file.h"
#include "platform/core/translation.h"

namespace tamberlo::cover {

namespace {

std::string Reason(int error) {
  // A pipe opened with no reader (the only ENXIO of an existing output):
  // nobody will ever take the cover.
  return error == ENXIO ? Tr("no reader") : std::strerror(error);
}

// QFile keeps the text of a failed write, not its error number, and the
// drawing goes on after it, so that errno is long gone when the failure is
// seen: the number is kept as the write fails.
class NumberedFile : public QFile {
 public:
  int ErrorNumber() const { return error_number_; }
  bool Flush() {
    errno = 0;
    const bool flushed = flush();
    Keep();
    return flushed;
  }

 protected:
  qint64 writeData(const char* data, qint64 length) override {
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    Keep();
    return written;
  }

 private:
  void Keep() {
    if (error_number_ == 0 && error() != NoError) error_number_ = errno;
  }
  int error_number_ = 0;
};

}  // namespace

namespace {

// WriteReplacing, with a drawing that may give up: then the target stays as
// it was and error is left empty.
bool WriteUnlessStopped(const std::string& path, const std::function<bool(QFile&)>& draw,
                        std::string& error, int* error_number) {
  const auto fail = [&](int failure, std::string reason) {
    error = Format(Tr("cannot write '%s': %s"), path.c_str(), reason.c_str());
    if (error_number) *error_number = failure;
    return false;
  };
  ReplacingFile target;
  if (const int failure = target.Open(path)) return fail(failure, Reason(failure));
  NumberedFile file;
  if (!file.open(target.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
    return fail(0, file.errorString().toStdString());
  if (!draw(file)) {
    file.close();
    target.Discard();
    error.clear();
    return false;
  }
  if (!file.Flush() || file.error() != QFileDevice::NoError)
    return fail(file.ErrorNumber(), file.errorString().toStdString());
  file.close();
  if (const int failure = target.Commit()) return fail(failure, Reason(failure));
  return true;
}

}  // namespace

bool WriteReplacing(const std::string& path, const std::function<void(QFile&)>& draw,
                    std::string& error, int* error_number) {
  return WriteUnlessStopped(
      path,
      [&](QFile& file) {
        draw(file);
        return true;
      },
      error, error_number);
}

bool PaintCoverPdf(QIODevice& out, const CoverLayout& layout, Paper paper, const std::string& title,
                   const SheetAdjust& adjust, const SheetProgress& progress) {
  QPdfWriter writer(&out);
  writer.setResolution(kPdfDpi);
  writer.setPageLayout(CoverPageLayout(paper, layout.cover_case));
  writer.setTitle(QString::fromUtf8(title));
  writer.setCreator(QStringLiteral("tamberlo-cover"));
  QPainter painter(&writer);
  CoverPainter sheets(painter);
  sheets.SetAdjust(adjust);
  for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
    if (progress && !progress(i, layout.sheets.size())) return false;
    if (i > 0) writer.newPage();
    sheets.Paint(layout.sheets[i]);
  }
  return true;
}

bool WriteCoverPdf(const std::string& path, const CoverLayout& layout, Paper paper,
                   const std::string& title, const SheetAdjust& adjust, std::string& error,
                   int* error_number, const SheetProgress& progress) {
  return WriteUnlessStopped(
      path, [&](QFile& file) { return PaintCoverPdf(file, layout, paper, title, adjust, progress); },
      error, error_number);
}

namespace {

// Measured at the PDF's resolution, so that what fits there fits in print.
QImage Measuring() {
  QImage measuring(1, 1, QImage::Format_RGB32);
  measuring.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
  measuring.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
  return measuring;
}

}  // namespace

CoverLayout MeasuredCalibration(Paper paper) {
  QImage measuring = Measuring();
  CoverFonts fonts(&measuring);
  return CalibrationLayout(paper, [&](std::string_view text, double size, bool bold) {
    return fonts.Measure(text, size, bold);
  });
}

CoverLayout MeasuredLayout(const std::vector<ListingLine>& lines, const std::string& title,
                           CoverCase cover_case, Paper paper, bool kinds_known,
                           std::int64_t number) {
  QImage measuring = Measuring();
  CoverFonts fonts(&measuring);
  return LayOutCover(
      lines, title,
      CoverSetup{cover_case, paper, lines.empty() ? "" : Summary(lines, kinds_known), number},
      [&](std::string_view text, double size, bool bold) { return fonts.Measure(text, size, bold); });
}

}  // namespace tamberlo::cover
