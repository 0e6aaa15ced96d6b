// PNG writing for the tools on Windows: the platform's PNG pictures into a regular file.
#include "output.h"
#include "write_png.h"

bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette, int transparent) {
  std::string error;
  // Mended (M47): only a regular file is written, through a file beside it.
  return write_output_file(path, png_bytes(width, height, pixels, palette, transparent), error);
}
