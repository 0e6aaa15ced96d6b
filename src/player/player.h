// The player record, the frame's actions, the player's tile collision with pickups, doors and the exit,
// jumping and falling.
#pragma once

#include <cstdint>

#include "actions/actions.h"

struct player_rec {
  int32_t x;
  int32_t screen_x;
  int32_t screen_y;
  int32_t level_done;
  int32_t y;
  int32_t jump_height;
  int32_t spare1;  // set to 0 when play begins; nothing reads it
  int32_t blink;
  int32_t anim_frame;
  int32_t facing;  // 1 right, 0 left
  int32_t jumping;
  int32_t new_x;
  int32_t new_y;
  int32_t fire_delay;  // the one cooldown shared by every turret
  int32_t shot_delay;
  int32_t spare2;  // nothing uses it
  int32_t on_ground;
  int32_t health;
  int32_t hurt_time;
  int16_t key1;
  int16_t key2;
  int16_t key3;
  int16_t ammo;
};

extern player_rec you;

// The player's collision box.
constexpr int PLAYER_W = 10;
constexpr int PLAYER_H = 15;

// Frames and amounts that drive the player.
constexpr int START_HEALTH = 3;
constexpr int HURT_TIME = 200;  // frames of invulnerability after a hit
constexpr int BLINK_TIME = 30;  // the flash counter runs 30 .. 0
constexpr int JUMP_LIMIT = 80;  // pixels a jump rises at most
constexpr int AMMO_PICKUP = 2;  // shots per ammunition pickup
constexpr int FACING_LEFT = 0;
constexpr int FACING_RIGHT = 1;

// The actions held in this frame, bit a for action a: the rules read them here, and only here. The run
// fills the record once a frame from its source of actions (the keyboard and the pad, a replay, a search).
struct actions_rec {
  uint32_t held;
};
extern actions_rec actions;
inline bool held(action a) { return (actions.held & action_bit(a)) != 0; }

// 1 when the candidate box (new_x, new_y) is blocked, 0 when free; applies the exit, pickups and doors
// of the cells it touches in the 20 x 16 window of cells from (first_col, first_row).
int check_wall_hit(int first_col, int first_row);

// One frame of vertical motion: starting, rising and ending a jump, falling and landing.
void jump(int first_col, int first_row);

// No start cell in the grid: the player stays where the level before left him.
constexpr int NO_START = -1;
// The player's part of a level start, once the level file is read: placed on the start cell the level
// start found (or left in place for NO_START), and the per-level values.
void player_level_start(int start_col, int start_row);
