// The game's configuration: every setting the player makes, as one value that start-up reads once and
// hands to the run, its screens, the devices, the display and the sound.
#pragma once

#include "generate/generate.h"
#include "input/input.h"
#include "platform/window.h"
#include "run/frame_wait.h"
#include "sound/sound.h"

// What the player's settings ask for. The program owns one value; the run and its screens look at it
// through a reference, so a change made while the game runs counts from the next frame on, and no layer
// keeps a copy of a setting of its own.
struct game_config {
  display_mode display = DISPLAY_WINDOW;
  int scale = SCALE_AUTO;    // SCALE_AUTO or 1 .. SCALE_MAX
  action_keys keys{};        // library key codes
  action_buttons_rec pad{};  // bit b for the gamepad's button b; Left and Right come from the stick
  bool sound = true;
  int volume = VOLUME_DEFAULT;           // 0 .. VOLUME_MAX
  bool timer = false;                    // the level's time in the status bar and on the winning screen
  bool ghost = false;                    // the best run's figure drawn beside the player
  int speed = SPEED_FULL;                // SPEED_MIN .. SPEED_FULL
  difficulty daily = DIFFICULTY_NORMAL;  // the level of the day's
};

// The configuration with nothing read: a window at the largest scale that fits, and the default keys
// and buttons of the table of the actions' facts. Made once; the tools and the tests play with it.
const game_config &default_config();
