// PNG pictures on Windows, where Debian offers no libpng: 8-bit palette pictures whose pixels are stored
// in the deflate format's uncompressed blocks, which every PNG reader takes. The pictures are the
// runner's frames and the screenshots, small enough that the size does not matter.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

constexpr uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t BIT_DEPTH = 8;
constexpr uint8_t COLOUR_PALETTE = 3;
constexpr uint8_t FILTER_NONE = 0;
constexpr uint8_t OPAQUE_ALPHA = 255;
constexpr uint8_t CLEAR_ALPHA = 0;
constexpr size_t STORED_MOST = 65535;  // bytes in one uncompressed deflate block
constexpr uint32_t ADLER_BASE = 65521;

uint32_t crc_of(const std::string &bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void put32(std::string &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: its length, its type and data, and the CRC of those two.
void chunk(std::string &out, const char *type, const std::string &data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type) + data;
  out += body;
  put32(out, crc_of(body));
}

// The zlib stream of the rows, each led by its filter byte: stored blocks, then the Adler-32 sum.
std::string stored_zlib(int width, int height, const std::vector<uint8_t> &pixels) {
  std::string raw;
  for (int y = 0; y < height; y++) {
    raw += static_cast<char>(FILTER_NONE);
    raw.append(reinterpret_cast<const char *>(pixels.data()) + static_cast<size_t>(y) * width, width);
  }
  std::string z = {0x78, 0x01};
  size_t at = 0;
  do {
    size_t n = std::min(STORED_MOST, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);  // the last block says so
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % ADLER_BASE;
    b = (b + a) % ADLER_BASE;
  }
  put32(z, b << 16 | a);
  return z;
}

}  // namespace

std::string png_bytes(int width, int height, const std::vector<uint8_t> &pixels,
                      const std::vector<rgb_colour> &palette, int transparent) {
  std::string png(reinterpret_cast<const char *>(SIGNATURE), sizeof(SIGNATURE));
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header += {static_cast<char>(BIT_DEPTH), static_cast<char>(COLOUR_PALETTE), 0, 0, 0};
  chunk(png, "IHDR", header);
  std::string colours;
  for (const rgb_colour &c : palette)
    colours += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  chunk(png, "PLTE", colours);
  // One alpha a palette entry, up to the see-through one.
  if (transparent != NO_TRANSPARENT) {
    std::string alpha(static_cast<size_t>(transparent) + 1, static_cast<char>(OPAQUE_ALPHA));
    alpha[transparent] = static_cast<char>(CLEAR_ALPHA);
    chunk(png, "tRNS", alpha);
  }
  chunk(png, "IDAT", stored_zlib(width, height, pixels));
  chunk(png, "IEND", "");
  return png;
}
