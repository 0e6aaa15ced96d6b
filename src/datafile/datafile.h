// The game's datafile: its objects by index, their sizes, and loading it with every object checked before
// the library's loader sees it; the same checks serve the sound's datafile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/files.h"
#include "platform/platform.h"

struct DATAFILE;

// Objects of the game's datafile, by index.
enum {
  OBJ_AMMO = 0,
  OBJ_WALL3 = 1,
  OBJ_DOOR2 = 2,
  OBJ_KEY2 = 3,
  OBJ_BULLET = 4,
  OBJ_WALL2 = 5,
  OBJ_ENEMY1 = 6,
  OBJ_ENEMY2 = 7,
  OBJ_ENEMY3 = 8,
  OBJ_UNUSED = 9,
  OBJ_EXIT = 10,
  OBJ_PALETTE = 11,
  OBJ_WALL1 = 12,
  OBJ_DOOR3 = 13,
  OBJ_KEY3 = 14,
  OBJ_PLAYER1 = 15,
  OBJ_PLAYER2 = 16,
  OBJ_SPIKE = 17,
  OBJ_DOOR1 = 18,
  OBJ_KEY1 = 19,
  OBJ_AMMO_ICON = 20,
  OBJ_TURRET = 21,
  OBJ_COUNT = 22
};

// An enemy's kind picks its picture: kinds 1 to ENEMY_KINDS have one, any other is never drawn.
constexpr int ENEMY_KINDS = OBJ_ENEMY3 - OBJ_ENEMY1 + 1;

constexpr const char *DATAFILE_NAME = "tolvi2.dat";
// How the message for a datafile that cannot be found begins.
constexpr const char *DATAFILE_MISSING = "Cannot find datafile";

// Sizes of the datafile's images: tiles, keys, doors, enemies and the turret are squares of IMAGE_PX.
constexpr int IMAGE_PX = 16;
constexpr int SPIKE_IMAGE_W = 8;
constexpr int SPIKE_IMAGE_H = 16;
constexpr int AMMO_ICON_PX = 7;

extern DATAFILE *data;

// The game's datafile, loaded only when every object in the file, used or not, is one the library can
// load safely and the game can draw: 8-bit bitmaps of the sizes the game draws, a palette of 256
// colours, plain data. Otherwise nullptr, and *problem is one line without a newline: "Cannot find
// datafile "NAME"" for a file that is missing, not a regular file or not a datafile, or NAME and what
// is wrong, naming the object. The game and every tool load the datafile through this.
DATAFILE *load_game_datafile(const char *name, const char **problem);

// A datafile read once through the bounded reader: its bytes sealed in memory, where the library's
// loader opens them, and the same bytes as the library unpacks them, at most max_bytes + 1 of them, for
// the checks. status is READ_TOO_LARGE when the file or its unpacked bytes are larger than max_bytes,
// READ_FAILED when the library cannot read them, the reader's status otherwise.
struct datafile_image {
  read_status status = READ_MISSING;
  std::string unpacked;
  std::unique_ptr<sealed_bytes> sealed;
};
datafile_image read_datafile_image(const char *name, size_t max_bytes);

// The library's objects loaded from the image's own bytes, whatever has become of the file since.
DATAFILE *load_datafile_image(const datafile_image &image);

// What is wrong with one object of a datafile, whose chunk is b[at, at + size); empty when nothing is.
using object_check = std::string (*)(uint32_t type, const std::string &b, size_t at, uint32_t size);

// The objects of a datafile's unpacked bytes from at, after its mark: a count, then each object: any
// properties (type, size, text), then its type and a chunk (its length, its unpacked length, its bytes),
// each given to check. Empty when every object the count promises is there whole and passes; otherwise
// one line, naming the object.
std::string datafile_objects_problem(const std::string &b, size_t at, const object_check &check);

// Empty when the loaded datafile has every object the game uses, with its kind and size; otherwise
// a one-line description of what is wrong, starting with name.
const char *datafile_problem(const DATAFILE *d, const char *name = DATAFILE_NAME);

// The palette the game's pictures are drawn in, PALETTE_COLOURS entries of the loaded datafile.
const palette_colour *game_palette();
