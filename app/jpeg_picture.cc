#include "app/jpeg_picture.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace tamberlo {
namespace {

// A damaged header may claim up to 65500 x 65500 pixels; such a picture is
// refused before anything that size is allocated.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// A damaged stream that claims thousands of progressive scans would keep the
// decoder busy for minutes; no real picture comes near this.
constexpr int kMaxScans = 500;

// libjpeg's default error exit calls exit(). This one keeps the message and
// jumps back to the setjmp in RunLibjpeg, so only plain C data may live in
// the frames between the two.
struct ErrorManager {
  jpeg_error_mgr pub;  // first: libjpeg's pointer to it is a pointer to this
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

/// Everything one libjpeg run touches. Plain data, zeroed before the run, so
/// the jump back skips no destructor and leaves nothing indeterminate.
struct LibjpegRun {
  const unsigned char* data;
  unsigned long size;
  bool header_only;

  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;

  bool failed;
  int width;
  int height;
  int components;
  J_COLOR_SPACE color_space;
  unsigned char* pixels;  ///< malloc'd RGB rows, `stride` bytes apart; the caller frees them
  std::size_t stride;
  int rows;  ///< rows of `pixels` filled so far
};

[[noreturn]] void Escape(ErrorManager* err, const char* message) {
  std::snprintf(err->message, sizeof err->message, "%s", message);
  std::longjmp(err->escape, 1);
}

[[noreturn]] void ReturnControl(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->escape, 1);
}

// libjpeg counts warnings in num_warnings and the result reports them; none
// goes to stderr.
void KeepQuiet(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    Escape(reinterpret_cast<ErrorManager*>(cinfo->err), "Too many scans in JPEG stream");
}

void DecodeRows(LibjpegRun* run) {
  j_decompress_ptr cinfo = &run->cinfo;
  cinfo->out_color_space = JCS_RGB;
  cinfo->progress = &run->progress;
  run->progress.progress_monitor = LimitScans;
  if (static_cast<long long>(cinfo->image_width) * cinfo->image_height > kMaxPixels)
    Escape(&run->err, "JPEG picture too large");
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 3) Escape(&run->err, "JPEG stream gives no RGB output");
  // QImage wants every row to start on a 32-bit boundary.
  run->stride = (static_cast<std::size_t>(cinfo->output_width) * 3 + 3) & ~std::size_t{3};
  run->pixels = static_cast<unsigned char*>(std::calloc(cinfo->output_height, run->stride));
  if (run->pixels == nullptr) Escape(&run->err, "Out of memory for JPEG picture");
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = run->pixels + cinfo->output_scanline * run->stride;
    jpeg_read_scanlines(cinfo, &row, 1);
    run->rows = static_cast<int>(cinfo->output_scanline);
  }
  jpeg_finish_decompress(cinfo);
}

void RunLibjpeg(LibjpegRun* run) {
  j_decompress_ptr cinfo = &run->cinfo;
  cinfo->err = jpeg_std_error(&run->err.pub);
  run->err.pub.error_exit = ReturnControl;
  run->err.pub.output_message = KeepQuiet;
  if (setjmp(run->err.escape)) {
    run->failed = true;
    jpeg_destroy_decompress(cinfo);
    return;
  }
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, run->data, run->size);  // an empty stream is an error exit already here
  jpeg_read_header(cinfo, TRUE);
  run->width = static_cast<int>(cinfo->image_width);
  run->height = static_cast<int>(cinfo->image_height);
  run->components = cinfo->num_components;
  run->color_space = cinfo->jpeg_color_space;
  if (!run->header_only) DecodeRows(run);
  jpeg_destroy_decompress(cinfo);
}

JpegColorSpace ColorSpaceOf(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return JpegColorSpace::Grayscale;
    case JCS_RGB: return JpegColorSpace::RGB;
    case JCS_YCbCr: return JpegColorSpace::YCbCr;
    case JCS_CMYK: return JpegColorSpace::CMYK;
    case JCS_YCCK: return JpegColorSpace::YCCK;
    default: return JpegColorSpace::Unknown;
  }
}

void Run(QByteArrayView stream, bool header_only, LibjpegRun* run) {
  std::memset(run, 0, sizeof *run);
  run->data = reinterpret_cast<const unsigned char*>(stream.data());
  run->size = static_cast<unsigned long>(stream.size());
  run->header_only = header_only;
  RunLibjpeg(run);
}

}  // namespace

JpegHeader ReadJpegHeader(QByteArrayView stream) {
  LibjpegRun run;
  Run(stream, /*header_only=*/true, &run);
  JpegHeader header;
  if (run.failed) {
    header.error = QString::fromLocal8Bit(run.err.message);
    return header;
  }
  header.width = run.width;
  header.height = run.height;
  header.components = run.components;
  header.color_space = ColorSpaceOf(run.color_space);
  return header;
}

JpegDecode DecodeJpegToRgb(QByteArrayView stream) {
  LibjpegRun run;
  Run(stream, /*header_only=*/false, &run);
  JpegDecode result;
  result.warnings = static_cast<int>(run.err.pub.num_warnings);
  if (run.failed) result.error = QString::fromLocal8Bit(run.err.message);
  if (run.pixels == nullptr) return result;

  QImage whole(run.pixels, run.width, run.height, static_cast<qsizetype>(run.stride),
               QImage::Format_RGB888, [](void* pixels) { std::free(pixels); }, run.pixels);
  result.image = run.rows < run.height ? whole.copy(0, 0, run.width, run.rows) : whole;
  return result;
}

}  // namespace tamberlo
