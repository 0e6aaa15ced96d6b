// Loading the game's datafile: a file cut short is refused before the library's loader sees it.
#include <allegro.h>

#include <cstdint>
#include <vector>

#include "render/render.h"

static constexpr size_t LONG_BYTES = 4;
static constexpr size_t READ_BLOCK = 4096;
static constexpr int NESTING_LIMIT = 8;  // datafiles inside datafiles, deeper than any tool makes

// The library's numbers in a datafile are big-endian.
static bool read_long(const std::vector<uint8_t> &b, size_t &at, size_t end, uint32_t &value) {
  if (end - at < LONG_BYTES) return false;
  value = (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
  at += LONG_BYTES;
  return true;
}

static bool skip(size_t &at, size_t end, uint32_t size) {
  if (size > end - at) return false;
  at += size;
  return true;
}

// A count of objects, then each object: any properties (type, size, text), then its type and a chunk
// (stored size, unpacked size, stored bytes). Every object the count promises must be there whole.
static bool objects_whole(const std::vector<uint8_t> &b, size_t at, size_t end, int depth) {
  uint32_t count;
  if (!read_long(b, at, end, count)) return false;
  for (uint32_t made = 0; made < count;) {
    uint32_t type, size, unpacked;
    if (!read_long(b, at, end, type)) return false;
    if (type == (uint32_t)DAT_PROPERTY) {
      uint32_t property;
      if (!read_long(b, at, end, property) || !read_long(b, at, end, size) || !skip(at, end, size))
        return false;
      continue;
    }
    if (!read_long(b, at, end, size) || !read_long(b, at, end, unpacked)) return false;
    size_t chunk = at;
    if (!skip(at, end, size)) return false;
    if (type == (uint32_t)DAT_FILE && (depth == NESTING_LIMIT || !objects_whole(b, chunk, at, depth + 1)))
      return false;
    made++;
  }
  return true;
}

// Reads the file as the library does, unpacking it when it is packed.
static bool datafile_whole(const char *name) {
  PACKFILE *f = pack_fopen(name, F_READ_PACKED);
  if (f == nullptr) return false;
  std::vector<uint8_t> bytes;
  long got;
  do {
    size_t at = bytes.size();
    bytes.resize(at + READ_BLOCK);
    got = pack_fread(bytes.data() + at, READ_BLOCK, f);
    bytes.resize(at + (got > 0 ? (size_t)got : 0));
  } while (got == (long)READ_BLOCK);
  pack_fclose(f);
  size_t at = 0;
  uint32_t magic;
  return read_long(bytes, at, bytes.size(), magic) && magic == (uint32_t)DAT_MAGIC &&
         objects_whole(bytes, at, bytes.size(), 0);
}

DATAFILE *load_game_datafile(const char *name) {
  // Mended: the library's loader crashed on a datafile cut short; such a file is now not loaded at all.
  if (!datafile_whole(name)) return nullptr;
  return load_datafile(name);
}
