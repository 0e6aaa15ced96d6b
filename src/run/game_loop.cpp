// One frame of play: the camera, the level start of the play records and the frame's steps.
#include "run/game_loop.h"

#include <cstdint>

#include "hazards/hazards.h"
#include "player/player.h"
#include "render/draw.h"
#include "render/overlay.h"
#include "run/pause.h"
#include "world/events.h"
#include "world/world.h"

static constexpr int CARRY_PIXEL = 16;  // a leftward carry leaves the pixel offset here
static constexpr int LAST_PIXEL = 15;
static_assert(TIME_MS_PER_FRAME == FRAME_MS, "the timer counts the frames at the game's own pace");

// One axis of the camera step; the count goes up for every step taken and down at the far limit.
static int camera_axis(int32_t screen_pos, int far_zone, int near_zone, int max_tile, int32_t &tile,
                       int32_t &pixel, int32_t &moving) {
  int count = 0;
  if (screen_pos > far_zone) {
    pixel++;
    moving = 1;
    count++;
  }
  if (screen_pos <= near_zone) {
    pixel--;
    moving = 1;
    count++;
  }
  if (pixel <= 0 && moving == 1) {
    pixel = CARRY_PIXEL;
    tile--;
    moving = 0;
  }
  if (pixel > LAST_PIXEL && moving == 1) {
    pixel = 0;
    tile++;
    moving = 0;
  }
  if (tile == -1) {
    pixel = 0;
    tile = 0;
    count--;
  }
  // Kept quirk (Q2): the moving flag stays as it is at the far limit, so walking back changes the tile form.
  if (tile == max_tile) {
    pixel = 0;
    count--;
  }
  return count;
}

int camera_step(camera_rec &cam) {
  int count = camera_axis(you.screen_x, DEAD_RIGHT, DEAD_LEFT, CAM_MAX_TILE_X, cam.cam_tile_x,
                          cam.cam_pixel_x, cam.cam_moving_x);
  count += camera_axis(you.screen_y, DEAD_BOTTOM, DEAD_TOP, CAM_MAX_TILE_Y, cam.cam_tile_y, cam.cam_pixel_y,
                       cam.cam_moving_y);
  return count;
}

static void place_screen_position(const camera_rec &cam) {
  you.screen_x = you.x - (cam.cam_tile_x * TILE + cam.cam_pixel_x);
  you.screen_y = you.y - (cam.cam_tile_y * TILE + cam.cam_pixel_y);
}

void begin_play(camera_rec &cam) {
  cam = camera_rec{};
  cam.prev_cam_tile_x = PREV_NONE;
  cam.prev_cam_tile_y = PREV_NONE;
  you.spare1 = 0;
  you.anim_frame = 0;
  you.facing = FACING_RIGHT;
  int count;
  do {
    place_screen_position(cam);
    count = camera_step(cam);
  } while (count > 0);
  you.fire_delay = 0;
  overlay.play_frames = 0;
  pause_level_start();
}

void frame_rules(camera_rec &cam) {
  cam.anim_count++;
  if (you.fire_delay > 0) you.fire_delay--;
  if (you.shot_delay > 0) you.shot_delay--;
  you.new_y = you.y;
  you.new_x = you.x;
  // The camera reacts to where the player stood last frame.
  camera_step(cam);
  if (held(ACT_LEFT) && you.x > 0) {
    you.new_x--;
    you.facing = FACING_LEFT;
  }
  if (held(ACT_RIGHT) && you.x < MAP_PIXELS_W - PLAYER_W) {
    you.new_x++;
    you.facing = FACING_RIGHT;
  }
  if (you.hurt_time > 0) you.hurt_time--;
  move_enemies();
  move_spikes();
  if (check_wall_hit(cam.cam_tile_x, cam.cam_tile_y) == 0)
    you.x = you.new_x;
  else
    you.new_x = you.x;
  jump(cam.cam_tile_x, cam.cam_tile_y);
  place_screen_position(cam);
  // Kept quirk (Q3): the walking frame follows the keys, so it also runs against a wall.
  if ((held(ACT_RIGHT) || held(ACT_LEFT)) && cam.anim_count > ANIM_DELAY) {
    you.anim_frame = you.anim_frame == 0 ? 1 : 0;
    cam.anim_count = 0;
  }
  if (!held(ACT_RIGHT) && !held(ACT_LEFT)) you.anim_frame = 0;
  if (you.ammo != 0 && held(ACT_SHOOT)) you_shoot();
  if (you.fire_delay == 0) enemy_shoot();
  move_bullets();
  check_enemy_hit();
}

bool play_frame(camera_rec &cam, const game_config &config) {
  frame_events = 0;
  // A paused frame is still paced as a frame, so the run sleeps, but no rule runs and nothing moves.
  if (pause_look(config.keys[ACT_PAUSE])) return false;
  overlay.play_frames++;
  frame_rules(cam);
  draw_all(cam.cam_tile_x, cam.prev_cam_tile_x, cam.cam_tile_y, cam.prev_cam_tile_y, cam.cam_pixel_x,
           cam.cam_pixel_y, config.timer);
  cam.prev_cam_tile_x = cam.cam_tile_x;
  cam.prev_cam_tile_y = cam.cam_tile_y;
  // A frame that reaches the exit and loses the last point shows the losing screen, so only that sounds.
  if (you.health == 0) frame_events &= ~event_bit(EV_WON);
  return true;
}
