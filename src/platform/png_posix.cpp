// PNG pictures made through libpng in memory on Linux: 8-bit palette pictures, with one see-through entry
// when asked.
#include <png.h>

#include <string>
#include <vector>

#include "platform/png.h"

static constexpr int BIT_DEPTH = 8;
static constexpr png_byte OPAQUE_ALPHA = 255;
static constexpr png_byte CLEAR_ALPHA = 0;

static void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string *>(png_get_io_ptr(png))->append((const char *)data, length);
}

static void no_flush(png_structp) {}

// libpng reports a fault by a long jump out of the call that met it; nothing half made is handed back.
std::string png_bytes(int width, int height, const std::vector<uint8_t> &pixels,
                      const std::vector<rgb_colour> &palette, int transparent) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "";
  }
  std::vector<png_color> colours;
  for (const rgb_colour &c : palette) colours.push_back({c.r, c.g, c.b});
  // One alpha a palette entry, up to the see-through one.
  std::vector<png_byte> alpha;
  if (transparent != NO_TRANSPARENT) {
    alpha.assign(static_cast<size_t>(transparent) + 1, OPAQUE_ALPHA);
    alpha[transparent] = CLEAR_ALPHA;
  }
  std::vector<png_const_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; y++) rows[y] = pixels.data() + static_cast<size_t>(y) * width;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), BIT_DEPTH,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
