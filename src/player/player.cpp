// The player record, the frame's actions and the player's part of a level start.
#include "player/player.h"

#include "world/world.h"

player_rec you;
actions_rec actions;

void player_level_start(int start_col, int start_row) {
  if (start_col != NO_START) {
    you.x = start_col * TILE;
    you.y = start_row * TILE;
  }
  // Kept quirk (Q12): on_ground, jump_height and shot_delay carry over from the level before.
  you.jumping = 0;
  you.health = START_HEALTH;
  you.hurt_time = 0;
  you.blink = BLINK_TIME;
  you.level_done = 0;
  you.key3 = 0;
  you.key2 = 0;
  you.key1 = 0;
  you.ammo = 0;
}
