// Loading the game's datafile: its bytes are read once and checked object by object, and the library's
// loader is given those same bytes.
#include "datafile/datafile.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "world/world.h"

DATAFILE *data;

const palette_colour *game_palette() { return (const palette_colour *)data[OBJ_PALETTE].dat; }

static constexpr size_t LONG_BYTES = 4;
static constexpr size_t WORD_BYTES = 2;
static constexpr size_t READ_BLOCK = 4096;
// The smallest object: its type and the two lengths of its chunk.
static constexpr size_t OBJECT_MIN_BYTES = 3 * LONG_BYTES;
// A bitmap's chunk: its colour depth, width and height, then one byte a pixel at 8 bits.
static constexpr size_t BITMAP_HEADER_BYTES = 3 * WORD_BYTES;
static constexpr uint32_t PICTURE_BITS = 8;
static constexpr size_t PALETTE_BYTES = PAL_SIZE * sizeof(RGB);
static_assert(sizeof(RGB) == 4, "a palette entry in the datafile is red, green, blue and a filler byte");
static constexpr int COLOUR_MAX = 63;
static constexpr int KIND_CHARS = 4;

// A kind as its four letters, or as a number when they are not all printable.
static std::string kind_name(uint32_t type) {
  std::string s = "'";
  for (int i = KIND_CHARS - 1; i >= 0; i--) {
    char c = (char)(type >> (8 * i));
    if (c < ' ' || c > '~') {
      char number[16];
      std::snprintf(number, sizeof(number), "0x%08x", type);
      return number;
    }
    s += c;
  }
  return s + "'";
}

static bool is_bitmap_kind(uint32_t type) {
  // Compiled sprites are kept in the file as bitmaps and made from them by the loader.
  return type == (uint32_t)DAT_BITMAP || type == (uint32_t)DAT_C_SPRITE || type == (uint32_t)DAT_XC_SPRITE;
}

// What is wrong with one object's chunk, empty when the library can load it safely.
static std::string chunk_problem(uint32_t type, const std::string &b, size_t at, uint32_t size) {
  big_endian_reader r{b, at, at + size};
  if (is_bitmap_kind(type)) {
    uint32_t bits, w, h;
    if (!r.number(WORD_BYTES, bits) || !r.number(WORD_BYTES, w) || !r.number(WORD_BYTES, h))
      return "is a bitmap of " + std::to_string(size) + " bytes, too short for its depth and size";
    if (bits != PICTURE_BITS)
      return "is a bitmap of " + std::to_string((int16_t)bits) + "-bit colour; the game's pictures are 8-bit";
    if (w == 0 || h == 0) return "is an empty bitmap, " + std::to_string(w) + " x " + std::to_string(h);
    uint64_t want = BITMAP_HEADER_BYTES + (uint64_t)w * h;
    if (want != size)
      return "is a " + std::to_string(w) + " x " + std::to_string(h) + " bitmap in " + std::to_string(size) +
             " bytes; it needs " + std::to_string(want);
    return "";
  }
  if (type == (uint32_t)DAT_PALETTE) {
    if (size != PALETTE_BYTES)
      return "is a palette of " + std::to_string(size) + " bytes; 256 colours take " +
             std::to_string(PALETTE_BYTES);
    for (int c = 0; c < PAL_SIZE; c++)
      for (int part = 0; part < 3; part++)
        if ((uint8_t)b[at + c * sizeof(RGB) + part] > COLOUR_MAX)
          return "holds colour " + std::to_string(c) + " with a part above " + std::to_string(COLOUR_MAX);
    return "";
  }
  if (type == (uint32_t)DAT_DATA) return "";
  // Nested datafiles, fonts, sounds and the rest: the library's loaders for them trust the sizes they
  // read, and the game uses none of them.
  if (type == (uint32_t)DAT_FILE) return "is a datafile inside the datafile; the game's datafile is flat";
  return "is of kind " + kind_name(type) + ", which the game does not use";
}

std::string datafile_objects_problem(const std::string &b, size_t at, const object_check &check) {
  big_endian_reader r{b, at, b.size()};
  uint32_t count;
  if (!r.number(LONG_BYTES, count)) return "holds no count of objects";
  if (count > r.left() / OBJECT_MIN_BYTES)
    return "says it holds " + std::to_string(count) + " objects; its " + std::to_string(b.size()) +
           " bytes have room for " + std::to_string(r.left() / OBJECT_MIN_BYTES);
  for (uint32_t made = 0; made < count;) {
    std::string object = "object " + std::to_string(made) + " ";
    uint32_t type, size, unpacked;
    if (!r.number(LONG_BYTES, type)) return object + "is cut short by the end of the file";
    if (type == (uint32_t)DAT_PROPERTY) {
      uint32_t property;
      if (!r.number(LONG_BYTES, property) || !r.number(LONG_BYTES, size) || !r.skip(size))
        return object + "has a property cut short by the end of the file";
      continue;
    }
    if (!r.number(LONG_BYTES, size) || !r.number(LONG_BYTES, unpacked))
      return object + "is cut short by the end of the file";
    if ((int32_t)unpacked < 0) return object + "is packed on its own, which the game does not read";
    if (unpacked != size)
      return object + "has a chunk of " + std::to_string(size) + " bytes that says it unpacks to " +
             std::to_string(unpacked);
    size_t chunk = r.at;
    if (!r.skip(size)) return object + "is cut short by the end of the file";
    std::string problem = check(type, b, chunk, size);
    if (!problem.empty()) return object + problem;
    made++;
  }
  return "";
}

datafile_image read_datafile_image(const char *name, size_t max_bytes) {
  datafile_image image;
  file_read file = read_regular_file(name, max_bytes);
  image.status = file.status;
  if (file.status != READ_OK && file.status != READ_TOO_LARGE) return image;
  image.sealed = std::make_unique<sealed_bytes>(file.bytes);
  PACKFILE *f =
      image.sealed->path().empty() ? nullptr : pack_fopen(image.sealed->path().c_str(), F_READ_PACKED);
  if (f == nullptr) {
    image.status = READ_FAILED;
    return image;
  }
  long got;
  do {
    size_t at = image.unpacked.size();
    image.unpacked.resize(at + READ_BLOCK);
    got = pack_fread(image.unpacked.data() + at, READ_BLOCK, f);
    image.unpacked.resize(at + (got > 0 ? (size_t)got : 0));
  } while (got == (long)READ_BLOCK && image.unpacked.size() <= max_bytes);
  pack_fclose(f);
  if (image.unpacked.size() > max_bytes) image.status = READ_TOO_LARGE;
  return image;
}

DATAFILE *load_datafile_image(const datafile_image &image) {
  // Mended (M40): the file was checked and then loaded again by its name, so a file replaced in between
  // reached the library unchecked and could abort the game; the library now loads the checked bytes,
  // sealed in memory.
  return image.sealed == nullptr ? nullptr : load_datafile(image.sealed->path().c_str());
}

DATAFILE *load_game_datafile(const char *name, const char **problem) {
  static std::string message;
  message = std::string(DATAFILE_MISSING) + " \"" + name + "\"";
  *problem = message.c_str();
  datafile_image image = read_datafile_image(name, GRAPHICS_DATAFILE_MAX_BYTES);
  if (image.status != READ_OK && image.status != READ_TOO_LARGE) return nullptr;
  big_endian_reader r{image.unpacked, 0, image.unpacked.size()};
  uint32_t magic;
  if (!r.number(LONG_BYTES, magic) || magic != (uint32_t)DAT_MAGIC) return nullptr;
  // Mended (M8, M9): the library's loader crashed, or took gigabytes, on a datafile cut short or holding a
  // broken object; every object is now checked in the file's bytes and such a file is not loaded.
  std::string wrong = image.status == READ_TOO_LARGE
                          ? "is larger than " + std::to_string(GRAPHICS_DATAFILE_MAX_BYTES >> 20) + " MiB"
                          : datafile_objects_problem(image.unpacked, r.at, chunk_problem);
  if (!wrong.empty()) {
    message = std::string(name) + ": " + wrong;
    *problem = message.c_str();
    return nullptr;
  }
  DATAFILE *d = load_datafile_image(image);
  if (d == nullptr) return nullptr;
  const char *missing = datafile_problem(d, name);
  if (missing[0] != '\0') {
    message = missing;
    *problem = message.c_str();
    unload_datafile(d);
    return nullptr;
  }
  *problem = "";
  return d;
}
