// PNG writing for the tools: the platform's PNG bytes into a regular file.
#include "write_png.h"

#include <cstdio>

#include "output.h"

bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette, int transparent) {
  std::string bytes = png_bytes(width, height, pixels, palette, transparent);
  if (bytes.empty()) return false;
  std::string error;
  // Mended (M47): a FIFO named as the picture held the tool for ever; only a regular file is written now.
  FILE *f = open_output(path, error);
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = close_output(f, error) && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}
