// Par times: the lines of a par file, and the par beside a level on the game's own winning screen.
#include "shell/par.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "render/draw.h"
#include "render/overlay.h"
#include "run/run.h"
#include "shell/game_screen.h"
#include "shell/records.h"
#include "support.h"
#include "world/world.h"

namespace {

constexpr uint64_t HASH = 0x0123456789abcdefull;

// A par file is read for its level's hash alone, and only a count of frames a replay can hold counts.
TEST(Par, TextGivesTheParOfItsLevelsHashAlone) {
  const std::string line = "par " + record_id({RECORD_LEVEL, HASH, false});
  const struct {
    std::string text;
    long par;
  } cases[] = {
      {par_text("x.maz", HASH, 4657), 4657},
      {"# another level first\npar " + record_id({RECORD_LEVEL, HASH + 1, false}) + " 10\n" + line + " 20\n",
       20},
      {par_text("x.maz", HASH + 1, 4657), -1},
      {line + " 0\n", -1},
      {line + " -5\n", -1},
      {line + " 12x\n", -1},
      {line + " 99999999\n", -1},  // past ten hours
      {line + "\n", -1},
      {line + " 7 8\n", -1},
      {"# " + line + " 7\n", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(par_in_text(c.text, HASH), c.par) << c.text;
  EXPECT_EQ(par_path("levels/02-keys.maz"), "levels/02-keys.par");
  EXPECT_EQ(par_path("plain"), "plain.par");
}

// The winning screen of a level played on the game's own screen, with the timer or without, buff as it
// stands once it is drawn.
std::vector<int> winning_screen(const std::string &level, bool timer) {
  setup_drawing();
  held_source keys;
  game_config config = default_config();
  config.timer = timer;
  game_screen screen(config, {});
  game_run run(keys, screen, {.config = config});
  EXPECT_TRUE(run.begin(level));
  for (int frame = 0; frame < 500 && run.phase() != PHASE_WON; frame++) run.step();
  EXPECT_EQ(run.phase(), PHASE_WON);
  std::vector<int> pixels;
  for (int y = 0; y < SCREEN_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) pixels.push_back(getpixel(buff, x, y));
  return pixels;
}

// With the timer on, the winning screen of a level with a par file beside it for its content shows the
// par under the time, and nothing else changes; a par file of another content shows none, and with the
// timer off the picture is the same with a par or without.
TEST(Par, TheWinningScreenShowsTheParBesideTheLevelWithTheTimerOn) {
  std::string dir = temp_dir(), level = dir + "/quick.maz";
  write_quick_win(level);
  ASSERT_TRUE(read_level_file(level.c_str(), enemy, sizeof(enemy)));
  const uint64_t hash = level_content_hash();
  const long par = 1234;
  for (bool timer : {false, true}) {
    SCOPED_TRACE(timer ? "timer on" : "timer off");
    std::remove(par_path(level).c_str());
    fresh_run();
    std::vector<int> plain = winning_screen(level, timer);
    std::ofstream(par_path(level)) << par_text("quick.maz", hash + 1, par);
    fresh_run();
    EXPECT_EQ(winning_screen(level, timer), plain) << "a par of another level";
    std::ofstream(par_path(level)) << par_text("quick.maz", hash, par);
    fresh_run();
    std::vector<int> with_par = winning_screen(level, timer);
    if (!timer) {
      EXPECT_EQ(with_par, plain);
      continue;
    }
    // The par's line drawn over the plain picture is the picture with the par.
    BITMAP *expected = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) putpixel(expected, x, y, plain[y * SCREEN_W_PX + x]);
    textout_centre_ex(expected, font, ("PAR " + time_text(par)).c_str(), SCREEN_W_PX / 2, 164, COL_BACKGROUND,
                      COL_BLACK);
    int differ = 0, changed = 0;
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) {
        differ += getpixel(expected, x, y) != with_par[y * SCREEN_W_PX + x];
        changed += plain[y * SCREEN_W_PX + x] != with_par[y * SCREEN_W_PX + x];
      }
    destroy_bitmap(expected);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 0);
  }
  fresh_run();
}

}  // namespace
