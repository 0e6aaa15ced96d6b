// Whole frames of the player's own moves for the player tests, with the camera held still.
#pragma once

#include "player/player.h"
#include "world/world.h"

// The frame as the game runs it, cut down to the player: the candidate starts at the current place,
// Left and Right move it, the horizontal test settles it, then the vertical motion.
inline void player_frame(int first_col = 0, int first_row = 0) {
  you.new_y = you.y;
  you.new_x = you.x;
  if (held(ACT_LEFT) && you.x > 0) {
    you.new_x -= 1;
    you.facing = FACING_LEFT;
  }
  if (held(ACT_RIGHT) && you.x < MAP_PIXELS_W - PLAYER_W) {
    you.new_x += 1;
    you.facing = FACING_RIGHT;
  }
  if (check_wall_hit(first_col, first_row) == 0)
    you.x = you.new_x;
  else
    you.new_x = you.x;
  jump(first_col, first_row);
}

inline void player_frames(int count, int first_col = 0, int first_row = 0) {
  for (int i = 0; i < count; i++) player_frame(first_col, first_row);
}

// Lays a wall across the whole grid.
inline void lay_wall_row(int row) {
  for (int col = 0; col < MAP_W; col++) map[row * MAP_W + col] = T_WALL1;
}
