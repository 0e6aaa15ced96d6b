// The datafile writer of the tests.
#include "crafted_datafile.h"

#include <allegro.h>

#include "datafile/datafile.h"

static constexpr uint32_t PACKFILE_PLAIN = 0x736C682E;  // "slh.": the file is not packed
static constexpr uint8_t PIXEL = 1;

// The most significant byte goes first, the order Allegro reads, so 0x736C682E is written as 73 6C
// 68 2E.
static void put_long(std::string &s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += (char)(v >> shift);
}

// Only the low 16 bits are kept, so 65535 is the largest field.
static void put_word(std::string &s, uint32_t v) {
  s += (char)(v >> 8);
  s += (char)v;
}

// pixel_bytes is not checked against w x h, so a chunk can claim more than it holds: 17 x 16 with
// 256 pixel bytes gives 262 bytes where 278 are needed.
std::string bitmap_chunk(uint32_t bits, uint32_t w, uint32_t h, size_t pixel_bytes) {
  std::string s;
  put_word(s, bits);
  put_word(s, w);
  put_word(s, h);
  s.append(pixel_bytes, (char)PIXEL);
  return s;
}

std::string bitmap_chunk(uint32_t bits, uint32_t w, uint32_t h) {
  return bitmap_chunk(bits, w, h, (size_t)w * h);
}

std::string palette_chunk() {
  std::string s;
  for (int c = 0; c < PAL_SIZE; c++) {
    // Four neighbouring colours share a grey; colour 255 gives 63, the top of the 6-bit range.
    char part = (char)(c / 4);
    s += {part, part, part, 0};  // red, green, blue, filler
  }
  return s;
}

std::vector<crafted_object> game_objects() {
  std::vector<crafted_object> objects;
  for (int i = 0; i < OBJ_COUNT; i++) {
    int w = IMAGE_PX, h = IMAGE_PX;
    if (i == OBJ_SPIKE) w = SPIKE_IMAGE_W, h = SPIKE_IMAGE_H;
    if (i == OBJ_AMMO_ICON) w = h = AMMO_ICON_PX;
    if (i == OBJ_UNUSED) w = h = 1;
    if (i == OBJ_PALETTE)
      objects.push_back({(uint32_t)DAT_PALETTE, palette_chunk(), "PALETTE"});
    else
      objects.push_back({(uint32_t)DAT_BITMAP, bitmap_chunk(8, w, h), "OBJECT" + std::to_string(i)});
  }
  return objects;
}

// The count is 64 bits wide so that -1 can mean "not given" while 0xffffffff can still be written.
std::string datafile_bytes(const std::vector<crafted_object> &objects, int64_t count) {
  std::string s;
  put_long(s, PACKFILE_PLAIN);
  put_long(s, (uint32_t)DAT_MAGIC);
  put_long(s, (uint32_t)(count >= 0 ? count : (int64_t)objects.size()));
  for (const crafted_object &o : objects) {
    // A name_size of 0 still writes a property, with no name bytes.
    if (!o.name.empty() || o.name_size >= 0) {
      put_long(s, (uint32_t)DAT_PROPERTY);
      put_long(s, (uint32_t)DAT_NAME);
      put_long(s, (uint32_t)(o.name_size >= 0 ? o.name_size : (int64_t)o.name.size()));
      s += o.name;
    }
    put_long(s, o.type);
    // A given size changes only the stated length; the whole chunk still follows.
    put_long(s, (uint32_t)(o.size >= 0 ? o.size : (int64_t)o.chunk.size()));
    put_long(s, (uint32_t)(o.unpacked >= 0 ? o.unpacked : (int64_t)o.chunk.size()));
    s += o.chunk;
  }
  return s;
}
