// The level generator: a level of rooms, shafts and corridors made from a seed, the same bytes on every
// machine, with the route through it for the solver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "world/world.h"

// Raised whenever the same seed would give other bytes: a daily level's name and its best times are kept
// by it.
constexpr int GENERATOR_VERSION = 3;

enum difficulty { DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_COUNT };
// "easy", "normal", "hard".
const char *difficulty_name(difficulty d);
// The difficulty of a name; false for any other word.
bool difficulty_of(const std::string &name, difficulty &d);

// A place the way through the level passes, in cells: standing in (or, with air, passing through) the
// cells from (col0, row0) to (col1, row1), or the exit.
struct route_goal {
  bool exit;
  bool air;
  int col0, row0, col1, row1;
};

struct generated_level {
  int32_t grid[MAP_CELLS];
  enemy_rec enemies[ENEMY_COUNT];
  std::vector<route_goal> route;  // from the start to the exit, in order
  int rooms = 0;                  // rooms on the way
};

// The level of a seed at a difficulty. Only integer arithmetic on the generator's own random numbers.
void generate_level(uint64_t seed, difficulty d, generated_level &level);

// The level's bytes as a level file holds them: the grid and the enemy block, 32-bit little-endian.
std::string generated_level_bytes(const generated_level &level);

// The route as waypoint lines for the solver: "COL0 ROW0 COL1 ROW1 [air]" or "exit".
std::string route_text(const std::vector<route_goal> &route);
