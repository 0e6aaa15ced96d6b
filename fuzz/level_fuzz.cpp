// Fuzz target: a level file from arbitrary bytes, started and played for a bounded number of frames with
// keys taken from the input, every frame drawn.
//
// Input: byte 0 is the length n of a key script, bytes 1 .. n the script (one byte a frame, repeated),
// and every byte after it the level file. Bits of a script byte: 1 Left, 2 Right, 4 Up, 8 Space.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless.h"
#include "player/player.h"
#include "shell/shell.h"
#include "world/world.h"

static constexpr int FRAME_LIMIT = 150;
static constexpr int KEY_LEFT_BIT = 1;
static constexpr int KEY_RIGHT_BIT = 2;
static constexpr int KEY_UP_BIT = 4;
static constexpr int KEY_SPACE_BIT = 8;

static void hold_keys(uint8_t bits) {
  key[KEY_LEFT] = (bits & KEY_LEFT_BIT) != 0;
  key[KEY_RIGHT] = (bits & KEY_RIGHT_BIT) != 0;
  key[KEY_UP] = (bits & KEY_UP_BIT) != 0;
  key[KEY_SPACE] = (bits & KEY_SPACE_BIT) != 0;
}

// What holds after every frame, whatever the level: a fault here is a finding like a crash.
static void check_frame(const camera_rec &cam) {
  bool camera_in_grid = cam.cam_tile_x >= 0 && cam.cam_tile_x <= CAM_MAX_TILE_X && cam.cam_tile_y >= 0 &&
                        cam.cam_tile_y <= CAM_MAX_TILE_Y && cam.cam_pixel_x >= 0 && cam.cam_pixel_x <= TILE &&
                        cam.cam_pixel_y >= 0 && cam.cam_pixel_y <= TILE;
  bool health_in_range = you.health >= 0 && you.health <= START_HEALTH;
  bool inside_columns = you.x >= 0 && you.x <= MAP_PIXELS_W - PLAYER_W;
  if (!camera_in_grid || !health_in_range || !inside_columns) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  start_headless();
  reset_run();
  hold_keys(0);
  size_t script_len = size > 0 ? bytes[0] : 0;
  if (script_len + 1 > size) script_len = size > 0 ? size - 1 : 0;
  const uint8_t *script = bytes + 1;
  size_t level_start = size > 0 ? script_len + 1 : 0;

  static const std::string path = scratch_dir() + "/level.maz";
  write_bytes(path, bytes + level_start, size - level_start);
  std::snprintf(filename, FILENAME_SIZE, "%s", path.c_str());
  if (start_level() != LEVEL_READY) std::abort();

  camera_rec cam;
  begin_play(cam);
  for (int frame = 0; frame < FRAME_LIMIT && you.health != 0 && you.level_done == 0; frame++) {
    hold_keys(script_len > 0 ? script[frame % script_len] : 0);
    play_frame(cam);
    check_frame(cam);
  }
  return 0;
}
