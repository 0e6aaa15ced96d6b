// Starting a level: the start cell, short and long files, the missing file and the end marker.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

static std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static void use_level(const std::string &path) { std::snprintf(filename, FILENAME_SIZE, "%s", path.c_str()); }

TEST(Level, StartsOnTheLastStartCellInColumnOrder) {
  fresh_run();
  cell(5, 10) = T_START;
  cell(5, 40) = T_START;
  cell(7, 2) = T_START;
  std::string path = temp_dir() + "/start.maz";
  write_level(path);
  std::memset(map, 0, sizeof(map));
  use_level(path);
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(you.x, 112);
  EXPECT_EQ(you.y, 32);
  EXPECT_EQ(cell(5, 10), T_START) << "start cells stay in the grid";
}

// A level start resets what is the level's and keeps on_ground, jump_height and shot_delay (Q12).
TEST(Level, ResetsThePerLevelStateAndKeepsTheRest) {
  fresh_run();
  std::string path = temp_dir() + "/plain.maz";
  write_level(path);
  you = player_rec{};
  you.x = 300;
  you.y = 400;
  you.jumping = 1;
  you.health = 1;
  you.hurt_time = 77;
  you.blink = 3;
  you.level_done = 1;
  you.key1 = you.key2 = you.key3 = 1;
  you.ammo = 9;
  you.on_ground = 1;
  you.jump_height = -20;
  you.shot_delay = 33;
  for (bullet_rec &b : bullet) b.active = 1;
  you_bullet.active = 1;
  use_level(path);
  ASSERT_EQ(start_level(), LEVEL_READY);
  // No start cell: the player stays where the last level left it.
  EXPECT_EQ(you.x, 300);
  EXPECT_EQ(you.y, 400);
  EXPECT_EQ(you.jumping, 0);
  EXPECT_EQ(you.health, START_HEALTH);
  EXPECT_EQ(you.hurt_time, 0);
  EXPECT_EQ(you.blink, BLINK_TIME);
  EXPECT_EQ(you.level_done, 0);
  EXPECT_EQ(you.key1 + you.key2 + you.key3 + you.ammo, 0);
  EXPECT_EQ(you.on_ground, 1);
  EXPECT_EQ(you.jump_height, -20);
  EXPECT_EQ(you.shot_delay, 33);
  for (bullet_rec &b : bullet) EXPECT_EQ(b.active, 0);
  EXPECT_EQ(you_bullet.active, 0);
}

// What a short file does not reach is empty, never the previous level's (M2).
TEST(Level, ShortAndLongFiles) {
  fresh_run();
  for (int i = 0; i < MAP_CELLS; i++) map[i] = T_WALL1;
  for (enemy_rec &e : enemy) e.alive = 1;
  std::string dir = temp_dir();
  write_level(dir + "/full.maz");
  std::string full = read_file(dir + "/full.maz");
  ASSERT_EQ(full.size(), (size_t)LEVEL_BYTES);

  // Half a grid: the rest of the grid and every enemy are empty, not left over from the level before.
  std::string half(full, 0, GRID_BYTES / 2);
  std::ofstream(dir + "/half.maz", std::ios::binary) << half;
  use_level(dir + "/half.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(map[MAP_CELLS / 2 - 1], T_WALL1);
  EXPECT_EQ(map[MAP_CELLS / 2], T_EMPTY);
  EXPECT_EQ(map[MAP_CELLS - 1], T_EMPTY);
  EXPECT_EQ(enemy[0].alive, 0);

  // A grid and part of the enemy block.
  std::string with_some_enemies(full, 0, GRID_BYTES + sizeof(enemy_rec) * 2);
  std::ofstream(dir + "/some.maz", std::ios::binary) << with_some_enemies;
  use_level(dir + "/some.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(enemy[1].alive, 1);
  EXPECT_EQ(enemy[2].alive, 0);

  // An empty file is an empty level.
  std::ofstream(dir + "/empty.maz", std::ios::binary).flush();
  use_level(dir + "/empty.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(map[0], T_EMPTY);

  // Bytes after the level are ignored.
  std::ofstream(dir + "/long.maz", std::ios::binary) << full << std::string(1000, '\x07');
  use_level(dir + "/long.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(map[MAP_CELLS - 1], T_WALL1);
  EXPECT_EQ(enemy[ENEMY_COUNT - 1].alive, 1);
}

// A missing level is told apart from the end marker, which is exact: anything else is a level name. What
// the run makes of each is held by the campaign's and the bad input's tests.
TEST(Level, MissingFileAndEndMarker) {
  fresh_run();
  std::string dir = temp_dir();
  use_level(dir + "/nowhere.maz");
  EXPECT_EQ(start_level(), LEVEL_MISSING);
  use_level("-end");
  EXPECT_EQ(start_level(), LEVEL_END_MARKER);
  use_level("-END");
  EXPECT_EQ(start_level(), LEVEL_MISSING);
}

TEST(Level, EndMarkerStillEmptiesTheSpikes) {
  fresh_run();
  spike[0] = spike_rec{20, 32, 5, 1};
  use_level("-end");
  EXPECT_EQ(start_level(), LEVEL_END_MARKER);
  EXPECT_EQ(spike[0].height, -1);
  EXPECT_EQ(spike[0].x, -1);
  EXPECT_EQ(spike[0].dir, 1) << "an emptied slot keeps its direction";
}
