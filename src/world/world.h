// The level grid, its tile codes, the level and campaign files and reading a level file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int MAP_W = 100;
constexpr int MAP_H = 100;
constexpr int MAP_CELLS = MAP_W * MAP_H;
constexpr int TILE = 16;  // a cell is 16 x 16 world pixels
constexpr int MAP_PIXELS_W = MAP_W * TILE;
constexpr int MAP_PIXELS_H = MAP_H * TILE;

// Tile codes.
constexpr int32_t T_EMPTY = 0;
constexpr int32_t T_WALL1 = 1;
constexpr int32_t T_WALL2 = 2;
constexpr int32_t T_WALL3 = 3;
constexpr int32_t T_WALL4 = 4;  // invisible wall
constexpr int32_t T_START = 9;
constexpr int32_t T_EXIT = 10;
constexpr int32_t T_TURRET_R = 100;
constexpr int32_t T_TURRET_L = 101;
constexpr int32_t T_KEY1 = 150;
constexpr int32_t T_KEY2 = 151;
constexpr int32_t T_KEY3 = 152;
constexpr int32_t T_DOOR1 = 153;
constexpr int32_t T_DOOR2 = 154;
constexpr int32_t T_DOOR3 = 155;
constexpr int32_t T_AMMO = 160;
constexpr int32_t T_SPIKE = 200;

constexpr int32_t PICKUP_FIRST = T_KEY1;
constexpr int32_t PICKUP_LAST = T_AMMO;

// The grid, row after row: cell (c, r) is map[r * MAP_W + c].
extern int32_t map[MAP_CELLS];
static_assert(sizeof(map) == 40000, "the grid block of a level file is 40,000 bytes");

// Set whenever a cell of the grid changes during play; the renderer clears it when it redraws the tiles.
extern int redraw_flag;

// The name of the level that the next level start loads.
constexpr int FILENAME_SIZE = 150;
extern char filename[FILENAME_SIZE];

// Level file layout: the grid, then the enemy block, no header.
constexpr long GRID_BYTES = sizeof(map);
constexpr long ENEMY_BLOCK_BYTES = 19200;
constexpr long LEVEL_BYTES = GRID_BYTES + ENEMY_BLOCK_BYTES;

// The campaign end marker.
constexpr const char *END_MARKER = "-end";

inline bool in_grid(int col, int row) { return col >= 0 && col < MAP_W && row >= 0 && row < MAP_H; }

// The code of a cell; cells outside the grid are empty.
inline int32_t map_cell(int col, int row) { return in_grid(col, row) ? map[row * MAP_W + col] : T_EMPTY; }

// The cell holding a world pixel, by floor division.
inline int cell_of(int32_t pixel) {
  return pixel >= 0 ? pixel / TILE : -((-(int64_t)pixel + TILE - 1) / TILE);
}

// Tile tests shared by the player, the bullets and the shot.
inline bool is_solid(int32_t code) { return code != T_EMPTY && code <= T_WALL4; }
inline bool is_door(int32_t code) { return code >= T_DOOR1 && code <= T_DOOR3; }
inline bool stops_bullet(int32_t code) { return is_solid(code) || code == T_EXIT || is_door(code); }
inline bool is_pickup(int32_t code) { return code >= PICKUP_FIRST && code <= PICKUP_LAST; }
inline bool is_turret(int32_t code) { return code == T_TURRET_R || code == T_TURRET_L; }

// Reads the level file name once through the bounded reader: the grid into map and the enemy block's
// bytes into enemy_block (of enemy_bytes), whatever a short file does not reach left zero and whatever
// a longer one holds past them unread. False, with both untouched, for a file that is not a regular
// file or cannot be read.
bool read_level_file(const char *name, void *enemy_block, size_t enemy_bytes);

// The message for a file that cannot be opened, and printing it.
std::string missing_message(const char *name);
void print_missing(const char *name);

// The rules' random numbers: from 0 to RANDOM_MAX, the GNU C library's rand sequence on every platform,
// so that the spikes' phases, and with them every recording, are the same wherever keyhop runs. Until it
// is first seeded it gives the sequence of seed 1; a seed of 0 counts as 1.
constexpr int32_t RANDOM_MAX = 2147483647;
void seed_random(uint32_t seed);
int32_t next_random();
