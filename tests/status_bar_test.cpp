// The status bar: health, the key icons in their odd order, ammunition and the shot mark.
#include <string>

#include "support.h"

static int inside(int obj) { return 100 + obj; }

// Whether the bar shows the text at (x, 193) in the status colour, compared with the font's own glyphs.
static bool shows_text(const std::string &text, int x, int colour = COL_STATUS_TEXT) {
  BITMAP *expected = create_bitmap(text_length(font, text.c_str()), text_height(font));
  textout_ex(expected, font, text.c_str(), 0, 0, colour, COL_BLACK);
  bool same = true;
  for (int y = 0; y < SCREEN_H_PX - (PLAY_H_PX + 1); y++)
    for (int i = 0; i < expected->w; i++)
      if (getpixel(buff, x + i, PLAY_H_PX + 1 + y) != getpixel(expected, i, y)) same = false;
  destroy_bitmap(expected);
  return same;
}

static bool icon_at(int obj, int x) {
  return getpixel(buff, x, 193) == 99 && getpixel(buff, x + 1, 193) == 0 &&
         getpixel(buff, x + 3, 195) == inside(obj);
}

// A one-pixel line from (130, 193) to (137, 199): one pixel in each of its eight columns.
static bool mark_shown() {
  int pixels = 0;
  for (int y = 193; y <= 199; y++)
    for (int x = 130; x <= 137; x++) pixels += getpixel(buff, x, y) == COL_END_SCREEN;
  return pixels == 8 && getpixel(buff, 130, 193) == COL_END_SCREEN &&
         getpixel(buff, 137, 199) == COL_END_SCREEN;
}

static void draw_bar() {
  setup_drawing();
  clear_to_color(buff, 77);
  draw_status_bar();
}

TEST(StatusBar, AtLevelStart) {
  fresh_run();
  you.health = START_HEALTH;
  draw_bar();
  EXPECT_EQ(getpixel(buff, 319, 192), COL_BLACK);
  EXPECT_EQ(getpixel(buff, 250, 199), COL_BLACK);
  EXPECT_EQ(getpixel(buff, 319, 191), 77) << "the bar keeps to its eight rows";
  EXPECT_TRUE(shows_text("health=3", 0));
  EXPECT_FALSE(shows_text("health=2", 0));
  for (int x : {70, 90, 110}) EXPECT_EQ(getpixel(buff, x, 193), COL_BLACK);
  EXPECT_EQ(getpixel(buff, 130, 193), 99);
  EXPECT_EQ(getpixel(buff, 132, 195), inside(OBJ_AMMO_ICON));
  EXPECT_TRUE(shows_text("=0", 140));
  EXPECT_FALSE(mark_shown());
}

// The key icons stand in the order key 1, key 3, key 2 (Q4).
TEST(StatusBar, KeysInTheOrderOneThreeTwo) {
  fresh_run();
  you.key1 = 1;
  you.key2 = 1;
  draw_bar();
  EXPECT_TRUE(icon_at(OBJ_KEY1, 70));
  EXPECT_EQ(getpixel(buff, 93, 195), COL_BLACK) << "a gap where key 3 would be";
  EXPECT_TRUE(icon_at(OBJ_KEY2, 110));
  you.key3 = 1;
  you.key1 = 0;
  draw_bar();
  EXPECT_TRUE(icon_at(OBJ_KEY3, 90));
  // Only the top seven rows of a key are its icon.
  EXPECT_EQ(getpixel(buff, 93, 199), inside(OBJ_KEY3));
}

TEST(StatusBar, AmmunitionAndTheShotMark) {
  fresh_run();
  you.ammo = -3;
  draw_bar();
  EXPECT_TRUE(shows_text("=-3", 140)) << "the count is signed";
  you.ammo = 4;
  you_bullet.active = 1;
  draw_bar();
  EXPECT_TRUE(shows_text("=4", 140));
  EXPECT_TRUE(mark_shown());
  you_bullet.active = 0;
  you.shot_delay = 1;
  draw_bar();
  EXPECT_TRUE(mark_shown());
  you.shot_delay = 0;
  draw_bar();
  EXPECT_FALSE(mark_shown());
}

TEST(StatusBar, HealthZeroOnTheLastFrame) {
  fresh_run();
  you.health = 0;
  draw_bar();
  EXPECT_TRUE(shows_text("health=0", 0));
}
