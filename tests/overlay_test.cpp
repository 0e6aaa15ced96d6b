// The timer and the ghost over the frame: where each may draw, and that neither hides the game.
#include <string>
#include <vector>

#include "support.h"

// The whole frame as it is now.
static std::vector<int> frame_pixels() {
  std::vector<int> p;
  for (int y = 0; y < SCREEN_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) p.push_back(getpixel(buff, x, y));
  return p;
}

class Overlay : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    setup_drawing();
    for (int c = 0; c < MAP_W; c++) cell(c, 8) = T_WALL1;
    cell(6, 7) = T_KEY1;
    enemy[0] = standing_enemy(8 * TILE, 7 * TILE);
    you.x = 3 * TILE;
    you.y = 7 * TILE;
    you.screen_x = you.x;
    you.screen_y = you.y;
    you.blink = BLINK_TIME;
  }
  // A frame at play frame n, as the frame drawn when nothing is asked for or with overlay set, and with
  // the timer or without.
  std::vector<int> draw(long n, const overlay_rec &asked, bool timer = false) {
    overlay = asked;
    overlay.play_frames = n;
    int blink = you.blink;
    draw_all(0, PREV_NONE, 0, PREV_NONE, 0, 0, timer);
    you.blink = blink;
    return frame_pixels();
  }
};

TEST_F(Overlay, TimeIsPlayFramesAtElevenMilliseconds) {
  const struct {
    long frames;
    const char *text;
  } cases[] = {{0, "0.00"},  {1, "0.01"},     {9, "0.09"},     {10, "0.11"},
               {91, "1.00"}, {4742, "52.16"}, {5455, "60.00"}, {3272727, "35999.99"}};
  for (auto &c : cases) EXPECT_EQ(time_text(c.frames), c.text) << c.frames;
}

// The time stands at the status bar's right end, where nothing else is ever drawn, and changes nothing
// else; without it the frame is the game's own.
TEST_F(Overlay, TheTimerDrawsOnlyInTheBarsFreeEnd) {
  you.health = 3;
  you.key1 = you.key2 = you.key3 = 1;
  you.ammo = -32768;  // the widest ammunition text
  std::vector<int> plain = draw(4742, overlay_rec{});
  std::vector<int> timed = draw(4742, overlay_rec{}, true);
  const int text_w = 8 * (int)time_text(4742).size();
  int changed = 0;
  for (int y = 0; y < SCREEN_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) {
      size_t i = (size_t)y * SCREEN_W_PX + x;
      if (plain[i] == timed[i]) continue;
      changed++;
      ASSERT_GE(y, PLAY_H_PX) << x << "," << y;
      ASSERT_GE(x, SCREEN_W_PX - text_w) << x << "," << y;
      EXPECT_EQ(timed[i], COL_STATUS_TEXT);
    }
  EXPECT_GT(changed, 20);
  // The bar's own text ends left of the time, so the time covers none of it.
  BITMAP *bar = create_bitmap(SCREEN_W_PX, 8);
  clear_to_color(bar, COL_BLACK);
  textout_ex(bar, font, "=-32768", 140, 0, COL_STATUS_TEXT, COL_BLACK);
  for (int x = SCREEN_W_PX - text_w; x < SCREEN_W_PX; x++)
    for (int y = 0; y < 8; y++) EXPECT_EQ(getpixel(bar, x, y), COL_BLACK);
  destroy_bitmap(bar);
  // A later frame shows a later time.
  EXPECT_NE(draw(4743, overlay_rec{}, true), timed);
}

// The ghost shows on the open background alone, every other pixel: the player, an enemy and a key drawn
// where it stands stay whole, and only the frame of its play frame counts.
TEST_F(Overlay, TheGhostNeverHidesThePlayerAHazardOrAKey) {
  const std::vector<ghost_rec> track = {
      {3 * TILE + 4, 7 * TILE, FACING_RIGHT, 0},  // over the player
      {6 * TILE + 3, 7 * TILE, FACING_LEFT, 1},   // over the key
      {8 * TILE - 5, 7 * TILE, FACING_RIGHT, 1},  // over the enemy
      {12 * TILE, 5 * TILE, FACING_LEFT, 0},      // in the open
  };
  ghost_track kept;
  for (const ghost_rec &g : track) kept.push(g);
  overlay_rec with_ghost;
  with_ghost.ghost = &kept;
  for (long n = 1; n <= (long)track.size(); n++) {
    SCOPED_TRACE(n);
    std::vector<int> plain = draw(n, overlay_rec{});
    std::vector<int> ghosted = draw(n, with_ghost);
    const ghost_rec &g = track[n - 1];
    int changed = 0;
    for (int y = 0; y < PLAY_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) {
        size_t i = (size_t)y * SCREEN_W_PX + x;
        if (plain[i] == ghosted[i]) continue;
        changed++;
        ASSERT_EQ(plain[i], COL_BACKGROUND) << x << "," << y;
        ASSERT_EQ((x + y) % 2, 0) << x << "," << y;
        ASSERT_TRUE(x >= g.x && x < g.x + IMAGE_PX && y >= g.y && y < g.y + IMAGE_PX) << x << "," << y;
        // The figure's own colours: the image's inside, or its corner mark.
        int inside = 100 + (g.anim_frame == 0 ? OBJ_PLAYER1 : OBJ_PLAYER2);
        EXPECT_TRUE(ghosted[i] == inside || ghosted[i] == 99) << ghosted[i];
      }
    EXPECT_GT(changed, 10);
  }
  // Past the end of the best run there is no ghost.
  EXPECT_EQ(draw((long)track.size() + 1, with_ghost), draw((long)track.size() + 1, overlay_rec{}));
}

// Under the winning screen's message: the time, then the best kept before, or that this run is the new
// best, marked when it is under the par, then the par when the level has one.
TEST_F(Overlay, TheWinningScreenShowsTheTimeAndTheBest) {
  const struct {
    win_times_rec times;
    const char *time_line;
    const char *best_line;
    const char *par_line;
  } cases[] = {
      {{4742, 4500, false, false}, "TIME 52.16", "BEST 49.50", ""},
      {{4742, -1, true, false}, "TIME 52.16", "NEW BEST TIME", ""},
      {{91, 4742, true, true}, "TIME 1.00", "NEW BEST TIME (ASSISTED)", ""},
      {{91, -1, false, false}, "TIME 1.00", "", ""},
      {{4742, 4500, false, false, 4600}, "TIME 52.16", "BEST 49.50 UNDER PAR", "PAR 50.60"},
      {{4742, 4500, false, false, 4500}, "TIME 52.16", "BEST 49.50", "PAR 49.50"},
      {{4400, 4500, true, false, 4401}, "TIME 48.40", "NEW BEST TIME UNDER PAR", "PAR 48.41"},
      {{4400, -1, false, false, 4000}, "TIME 48.40", "", "PAR 44.00"},
  };
  BITMAP *expected = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  for (auto &c : cases) {
    SCOPED_TRACE(c.time_line + std::string(" / ") + c.best_line);
    clear_to_color(buff, COL_END_SCREEN);
    draw_win_times(c.times);
    clear_to_color(expected, COL_END_SCREEN);
    textout_centre_ex(expected, font, c.time_line, 160, 140, COL_BACKGROUND, COL_BLACK);
    textout_centre_ex(expected, font, c.best_line, 160, 152, COL_BACKGROUND, COL_BLACK);
    textout_centre_ex(expected, font, c.par_line, 160, 164, COL_BACKGROUND, COL_BLACK);
    int differ = 0;
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++) differ += getpixel(buff, x, y) != getpixel(expected, x, y);
    EXPECT_EQ(differ, 0);
  }
  destroy_bitmap(expected);
}
