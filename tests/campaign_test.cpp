// Campaigns played through the game's own level loop: losses replay a level, wins move on, "-end" ends.
#include "run/campaign.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "input/clock.h"
#include "input/input.h"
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

static constexpr int FRAME_LIMIT = 5000;

// The exit right under the start cell: the player falls into it at once.
static void write_quick_win(const std::string &path) {
  fresh_run();
  cell(10, 10) = T_START;
  cell(10, 11) = T_EXIT;
  write_level(path);
}

// A standing enemy on the start cell and the exit two cells to the right: standing still loses,
// walking right wins.
static void write_walk_or_lose(const std::string &path) {
  fresh_run();
  for (int c = 0; c < MAP_W; c++) cell(c, 21) = T_WALL1;
  cell(5, 20) = T_START;
  cell(7, 20) = T_EXIT;
  enemy[0] = enemy_rec{};
  enemy[0].x = 5 * TILE;
  enemy[0].y = 20 * TILE;
  enemy[0].alive = 1;
  enemy[0].kind = 1;
  write_level(path);
}

// The game's level loop with Enter held on every end screen; Right is held after a loss. Each outcome
// goes to standard error, which the death test matches.
[[noreturn]] static void play_campaign(const std::string &path) {
  setup_drawing();
  single_or_multi = MODE_CAMPAIGN;
  levels = std::fopen(path.c_str(), "r");
  if (levels == nullptr || read_level_name(levels) != NEXT_OK) std::abort();
  hold(ACT_CONTINUE, 1);
  for (;;) {
    init_level();
    camera_rec cam;
    begin_play(cam);
    play_frames(cam, FRAME_LIMIT);
    if (you.health == 0) {
      std::fprintf(stderr, "lost ");
      hold(ACT_RIGHT, 1);
      died();
    } else if (you.level_done != 0) {
      std::fprintf(stderr, "won ");
      hold(ACT_RIGHT, 0);
      won();
    } else {
      std::abort();
    }
  }
}

TEST(Campaign, TwoLevelsWithALossInBetween) {
  std::string dir = temp_dir();
  write_quick_win(dir + "/one.maz");
  write_walk_or_lose(dir + "/two.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz " << dir << "/two.maz -end\n";
  fresh_run();
  EXPECT_EXIT(play_campaign(dir + "/tour.cpn"), testing::ExitedWithCode(0), "^won lost won $");
}

TEST(Campaign, MissingNextLevel) {
  std::string dir = temp_dir();
  write_quick_win(dir + "/one.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz\n" << dir << "/gone.maz\n-end\n";
  fresh_run();
  std::string out = dir + "/stdout.txt";
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
        play_campaign(dir + "/tour.cpn");
      },
      testing::ExitedWithCode(1), "^won $");
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "\n" + dir + "/gone.maz does not exits.  ");
}

TEST(Campaign, EndMarkerFirstPlaysNothing) {
  std::string dir = temp_dir();
  std::ofstream(dir + "/none.cpn") << "-end one.maz\n";
  fresh_run();
  EXPECT_EXIT(play_campaign(dir + "/none.cpn"), testing::ExitedWithCode(0), "^$");
}

TEST(Campaign, LosingReloadsTheLevelFromItsFile) {
  std::string dir = temp_dir();
  fresh_run();
  cell(4, 4) = T_KEY1;
  cell(6, 4) = T_START;
  write_level(dir + "/keys.maz");
  std::snprintf(filename, FILENAME_SIZE, "%s", (dir + "/keys.maz").c_str());
  ASSERT_EQ(start_level(), LEVEL_READY);
  cell(4, 4) = T_EMPTY;
  you.key1 = 1;
  you.health = 0;
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(cell(4, 4), T_KEY1);
  EXPECT_EQ(you.key1, 0);
  EXPECT_EQ(you.health, START_HEALTH);
}
