// One frame of play: the camera, the level start of the play records and the frame's steps.
#pragma once

#include <cstdint>

#include "run/config.h"

constexpr int FRAME_MS = 11;   // a frame lasts at least this long
constexpr int ANIM_DELAY = 6;  // the walking frame switches once the count passes this

// The camera's dead zone, in screen pixels of the player's top-left corner.
constexpr int DEAD_RIGHT = 200;
constexpr int DEAD_LEFT = 109;
constexpr int DEAD_BOTTOM = 135;
constexpr int DEAD_TOP = 49;
constexpr int VIEW_COLS = 20;
constexpr int VIEW_ROWS = 12;
constexpr int CAM_MAX_TILE_X = 100 - VIEW_COLS;
constexpr int CAM_MAX_TILE_Y = 100 - VIEW_ROWS;
constexpr int PREV_NONE = -1;  // no frame drawn yet: the first frame rebuilds the tile layer

// What a level's play keeps besides the rules' records.
struct camera_rec {
  int32_t cam_tile_x;
  int32_t cam_tile_y;
  int32_t cam_pixel_x;
  int32_t cam_pixel_y;
  int32_t cam_moving_x;
  int32_t cam_moving_y;
  int32_t prev_cam_tile_x;
  int32_t prev_cam_tile_y;
  int32_t anim_count;
};

// One camera step; returns how much it changed the placement count.
int camera_step(camera_rec &cam);
// Level start: camera values, facing and walking frame, placement, turret cooldown.
void begin_play(camera_rec &cam);
// One frame without its wait and end tests; false when play is paused and nothing of it ran. The
// configuration names the pause key on the pause card and asks for the timer.
bool play_frame(camera_rec &cam, const game_config &config = default_config());
// What play_frame does when it plays, before it draws: the frame's rules alone, for tools that never
// look at a picture.
void frame_rules(camera_rec &cam);
