// Datafiles written byte by byte, as the library's tools lay them out, for the tests of broken datafiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One object: a NAME property when name is not empty or its length is given, its type, and its chunk.
// The two lengths written before the chunk are the chunk's own unless given; so is the name's length.
struct crafted_object {
  uint32_t type;
  std::string chunk;
  std::string name;
  int64_t size = -1;
  int64_t unpacked = -1;
  int64_t name_size = -1;
};

// The chunk of a bitmap: depth, width and height as big-endian words, then the pixels given (by default
// width x height bytes of colour 1).
std::string bitmap_chunk(uint32_t bits, uint32_t w, uint32_t h);
std::string bitmap_chunk(uint32_t bits, uint32_t w, uint32_t h, size_t pixel_bytes);

// A palette chunk of 256 grey colours, each part within 0 .. 63.
std::string palette_chunk();

// The game's 22 objects at their sizes, the palette at index 11, object 9 a 1 x 1 bitmap.
std::vector<crafted_object> game_objects();

// The whole file: the unpacked file mark, the datafile mark, the count (that of the objects unless
// given), then the objects.
std::string datafile_bytes(const std::vector<crafted_object> &objects, int64_t count = -1);
