// Campaigns played through the game's own level loop: losses replay a level, wins move on, "-end" ends.
#include "run/campaign.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/input.h"
#include "platform/clock.h"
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

// Enter held on every end screen, and Right held once a level has been lost.
static run_outcome play_campaign(const std::string &path, run_counts &counts) {
  fresh_run();
  setup_drawing();
  held_source actions_of;
  actions_of.held = action_bit(ACT_CONTINUE);
  game_run run(actions_of, no_screen());
  if (run.open(path))
    while (run.step() && run.counts().frames < 20000)
      if (run.counts().losses > 0) actions_of.held |= action_bit(ACT_RIGHT);
  counts = run.counts();
  return run.outcome();
}

TEST(Campaign, TwoLevelsWithALossInBetween) {
  std::string dir = temp_dir();
  write_quick_win(dir + "/one.maz");
  write_walk_or_lose(dir + "/two.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz " << dir << "/two.maz -end\n";
  run_counts counts;
  run_outcome ended = play_campaign(dir + "/tour.cpn", counts);
  EXPECT_EQ(ended.end, RUN_END);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(counts.levels_won, 2);
  EXPECT_EQ(counts.losses, 1);
  EXPECT_EQ(counts.level, dir + "/two.maz");
}

TEST(Campaign, MissingNextLevel) {
  std::string dir = temp_dir();
  write_quick_win(dir + "/one.maz");
  std::ofstream(dir + "/tour.cpn") << dir << "/one.maz\n" << dir << "/gone.maz\n-end\n";
  run_counts counts;
  run_outcome ended = play_campaign(dir + "/tour.cpn", counts);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.printed, "\n" + dir + "/gone.maz does not exits.  ");
  EXPECT_EQ(counts.levels_won, 1);
}

TEST(Campaign, EndMarkerFirstPlaysNothing) {
  std::string dir = temp_dir();
  std::ofstream(dir + "/none.cpn") << "-end one.maz\n";
  run_counts counts;
  run_outcome ended = play_campaign(dir + "/none.cpn", counts);
  EXPECT_EQ(ended.end, RUN_END);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.printed, "");
  EXPECT_EQ(counts.frames, 0);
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

// A campaign kept in a folder of its own: its names are looked for in the game's folder (the working
// folder) first, then beside the campaign; one found in neither is named with both folders (M49).
TEST(Campaign, NamesAreFoundInTheGamesFolderThenBesideTheCampaign) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::string game = temp_dir() + "/game", own = temp_dir() + "/own";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(own);
  // both.maz is won at once from the game's folder but loses at first beside the campaign.
  write_quick_win(game + "/both.maz");
  write_walk_or_lose(own + "/both.maz");
  write_quick_win(own + "/only-here.maz");
  std::ofstream(own + "/mine.cpn") << "both.maz only-here.maz -end\n";
  std::ofstream(own + "/gap.cpn") << "only-here.maz gone.maz -end\n";
  std::filesystem::current_path(game);
  std::string game_folder = std::filesystem::current_path().string();

  run_counts counts;
  run_outcome ended = play_campaign(own + "/mine.cpn", counts);
  EXPECT_EQ(ended.end, RUN_END) << ended.printed;
  EXPECT_EQ(counts.levels_won, 2);
  EXPECT_EQ(counts.losses, 0) << "both.maz was taken from beside the campaign";
  EXPECT_EQ(counts.level, "only-here.maz");

  ended = play_campaign(own + "/gap.cpn", counts);
  EXPECT_EQ(ended.status, 1);
  // The campaign's folder as the system names it (with '\\' on Windows).
  std::string own_folder = std::filesystem::weakly_canonical(own).string();
  EXPECT_EQ(ended.printed,
            "\ngone.maz does not exits.  Looked in " + game_folder + " and in " + own_folder + ".  ");
  EXPECT_EQ(counts.levels_won, 1);
  std::filesystem::current_path(here);
}

// The game's next run after a failed one (M51) plays as from program start, the spikes drawing the same
// numbers.
TEST(Campaign, ARunAfterAFailedOnePlaysAsFromProgramStart) {
  std::string dir = temp_dir();
  fresh_run();
  for (int c = 20; c < 30; c++) cell(c, 40) = T_SPIKE;
  cell(10, 10) = T_START;
  cell(10, 11) = T_EXIT;
  write_level(dir + "/spiky.maz");
  std::ofstream(dir + "/gap.cpn") << dir << "/spiky.maz " << dir << "/gone.maz -end\n";
  auto play = [](const std::string &chosen) {
    setup_drawing();
    held_source actions_of;
    actions_of.held = action_bit(ACT_CONTINUE);
    game_run run(actions_of, no_screen());
    if (run.open(chosen))
      while (run.step() && run.counts().frames < 2000) {
      }
    return run.counts();
  };

  fresh_run();
  run_counts first = play(dir + "/spiky.maz");
  spike_rec first_spikes[SPIKE_COUNT];
  std::memcpy(first_spikes, spike, sizeof(spike));

  fresh_run();
  ASSERT_EQ(play(dir + "/gap.cpn").levels_won, 1);
  reset_play();
  run_counts again = play(dir + "/spiky.maz");
  EXPECT_EQ(again.frames, first.frames);
  EXPECT_EQ(again.levels_won, 1);
  EXPECT_EQ(std::memcmp(spike, first_spikes, sizeof(spike)), 0) << "the spikes drew other numbers";
  EXPECT_EQ(single_or_multi, MODE_SINGLE);
}
