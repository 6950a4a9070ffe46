/* Remakes about.jpg, the About window's picture, from the astronaut
 * photograph that Debian's python3-skimage ships (see about.jpg.txt).
 * Builds with libjpeg62-turbo-dev and libpng-dev:
 *
 *   cc -O2 -o /tmp/make_about_jpeg app/resources/make_about_jpeg.c -ljpeg -lpng
 *   /tmp/make_about_jpeg \
 *       /usr/lib/python3/dist-packages/skimage/data/astronaut.png \
 *       app/resources/about.jpg
 *
 * The stream must be baseline, JFIF 1.02, 8-bit YCbCr with 1x1 sampling on
 * every component and a restart interval of 60 MCUs. cjpeg cannot write
 * JFIF 1.02, hence this small program over the libjpeg API. Not part of the
 * build: it runs only when the picture has to be remade. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

enum { kSide = 480, kQuality = 90, kRestartMcus = 60 };

static unsigned char* read_rgb_png(const char* path, unsigned* width, unsigned* height) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    fprintf(stderr, "%s: %s\n", path, image.message);
    return NULL;
  }
  image.format = PNG_FORMAT_RGB;
  unsigned char* pixels = malloc(PNG_IMAGE_SIZE(image));
  if (pixels == NULL || !png_image_finish_read(&image, NULL, pixels, 0, NULL)) {
    fprintf(stderr, "%s: %s\n", path, image.message);
    free(pixels);
    png_image_free(&image);
    return NULL;
  }
  *width = image.width;
  *height = image.height;
  return pixels;
}

/* Writes the kSide x kSide square at (left, top) of an RGB image. */
static int write_jpeg(const char* path, const unsigned char* rgb, unsigned width,
                      unsigned left, unsigned top) {
  FILE* out = fopen(path, "wb");
  if (out == NULL) {
    perror(path);
    return 0;
  }
  struct jpeg_compress_struct cinfo;
  struct jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr); /* errors here may exit(): a tool, not the program */
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);

  cinfo.image_width = kSide;
  cinfo.image_height = kSide;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo); /* YCbCr, 8-bit, Huffman, sequential */
  jpeg_set_quality(&cinfo, kQuality, TRUE); /* TRUE: baseline quantisation tables */
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 2;
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  cinfo.restart_interval = kRestartMcus;
  cinfo.optimize_coding = FALSE;

  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)(rgb + ((size_t)(top + cinfo.next_scanline) * width + left) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return fclose(out) == 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s astronaut.png about.jpg\n", argv[0]);
    return 2;
  }
  unsigned width = 0;
  unsigned height = 0;
  unsigned char* rgb = read_rgb_png(argv[1], &width, &height);
  if (rgb == NULL) return 1;
  if (width < kSide || height < kSide) {
    fprintf(stderr, "%s: %ux%u is smaller than %dx%d\n", argv[1], width, height, kSide, kSide);
    free(rgb);
    return 1;
  }
  int ok = write_jpeg(argv[2], rgb, width, (width - kSide) / 2, (height - kSide) / 2);
  free(rgb);
  return ok ? 0 : 1;
}
