// The status bar under the play area: health, keys held, ammunition, the shot mark and the timer.
#include <allegro.h>

#include <cstdio>

#include "datafile/datafile.h"
#include "hazards/hazards.h"
#include "player/player.h"
#include "render/draw.h"
#include "render/overlay.h"

static constexpr int BAR_Y = PLAY_H_PX;
static constexpr int TEXT_Y = BAR_Y + 1;
static constexpr int KEY1_X = 70;
static constexpr int KEY3_X = 90;
static constexpr int KEY2_X = 110;
static constexpr int KEY_ICON_H = 7;
static constexpr int AMMO_ICON_X = 130;
static constexpr int AMMO_TEXT_X = 140;
static constexpr int TEXT_SIZE = 40;

static void key_icon(int index, int x) {
  blit((BITMAP *)data[index].dat, buff, 0, 0, x, TEXT_Y, IMAGE_PX, KEY_ICON_H);
}

void draw_status_bar() {
  char text[TEXT_SIZE];
  rectfill(buff, 0, BAR_Y, SCREEN_W_PX - 1, SCREEN_H_PX - 1, COL_BLACK);
  std::snprintf(text, sizeof(text), "health=%d", (int)you.health);
  textout_ex(buff, font, text, 0, TEXT_Y, COL_STATUS_TEXT, COL_BLACK);
  // Kept quirk (Q4): the icons stand in the order key 1, key 3, key 2.
  if (you.key1 != 0) key_icon(OBJ_KEY1, KEY1_X);
  if (you.key3 != 0) key_icon(OBJ_KEY3, KEY3_X);
  if (you.key2 != 0) key_icon(OBJ_KEY2, KEY2_X);
  blit((BITMAP *)data[OBJ_AMMO_ICON].dat, buff, 0, 0, AMMO_ICON_X, TEXT_Y, AMMO_ICON_PX, AMMO_ICON_PX);
  std::snprintf(text, sizeof(text), "=%d", (int)you.ammo);
  textout_ex(buff, font, text, AMMO_TEXT_X, TEXT_Y, COL_STATUS_TEXT, COL_BLACK);
  // The mark runs one pixel past the icon's bottom-right corner.
  if (you_bullet.active != 0 || you.shot_delay > 0)
    line(buff, AMMO_ICON_X, TEXT_Y, AMMO_ICON_X + AMMO_ICON_PX, TEXT_Y + AMMO_ICON_PX - 1, COL_END_SCREEN);
}
