// keyhop-icon DATAFILE SIZE OUT.png: the player's first walking frame, enlarged by a whole number and
// centred on a transparent SIZE x SIZE square, written as a PNG.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/render.h"

static constexpr int PALETTE_TOP = 63;  // the library's colour range is 0..63
static constexpr int BYTE_TOP = 255;
static constexpr size_t STORED_BLOCK = 65535;  // the most a stored deflate block holds
static constexpr uint32_t ADLER_MOD = 65521;
static constexpr uint32_t CRC_POLY = 0xEDB88320u;

static uint32_t crc32_of(const std::vector<uint8_t> &bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); i++) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (CRC_POLY & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

static void put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
}

static void chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data) {
  put32(png, (uint32_t)data.size());
  size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put32(png, crc32_of(png, start));
}

// Uncompressed deflate is enough for an icon and needs no library beyond the game's own.
static std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min(STORED_BLOCK, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back((uint8_t)(n & 0xFF));
    z.push_back((uint8_t)(n >> 8));
    z.push_back((uint8_t)(~n & 0xFF));
    z.push_back((uint8_t)((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + (long)pos, raw.begin() + (long)(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % ADLER_MOD;
    b = (b + a) % ADLER_MOD;
  }
  put32(z, (b << 16) | a);
  return z;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: keyhop-icon DATAFILE SIZE OUT.png\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  install_allegro(SYSTEM_NONE, &errno, atexit);
  DATAFILE *data = load_datafile(argv[1]);
  if (data == nullptr || size <= 0) {
    std::fprintf(stderr, "keyhop-icon: cannot load %s\n", argv[1]);
    return 1;
  }
  BITMAP *player = (BITMAP *)data[OBJ_PLAYER1].dat;
  const RGB *palette = (const RGB *)data[OBJ_PALETTE].dat;
  int scale = std::max(1, size / std::max(player->w, player->h));
  int left = (size - player->w * scale) / 2, top = (size - player->h * scale) / 2;

  // Each row of the image starts with its filter byte, 0: no filter.
  std::vector<uint8_t> raw;
  for (int y = 0; y < size; y++) {
    raw.push_back(0);
    for (int x = 0; x < size; x++) {
      int px = (x - left) / scale, py = (y - top) / scale;
      bool inside = x >= left && y >= top && px < player->w && py < player->h;
      int index = inside ? getpixel(player, px, py) : COL_BLACK;
      const RGB &c = palette[index];
      raw.push_back((uint8_t)(c.r * BYTE_TOP / PALETTE_TOP));
      raw.push_back((uint8_t)(c.g * BYTE_TOP / PALETTE_TOP));
      raw.push_back((uint8_t)(c.b * BYTE_TOP / PALETTE_TOP));
      // Colour 0 is the sprite's transparent colour.
      raw.push_back(index == COL_BLACK ? 0 : BYTE_TOP);
    }
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, (uint32_t)size);
  put32(header, (uint32_t)size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib_stored(raw));
  chunk(png, "IEND", {});
  FILE *f = std::fopen(argv[3], "wb");
  if (f == nullptr || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "keyhop-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
