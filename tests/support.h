// Shared fixtures of the tests: the library started headless, a fresh run, levels written to disk.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "hazards/hazards.h"
#include "input/input.h"
#include "memory_datafile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/null_platform.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "render/overlay.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/world.h"

// The folder that holds the built program, its datafile and its levels.
std::string game_dir();

// The game's datafile, loaded once; the test fails when it cannot be loaded.
DATAFILE *game_data();

// Everything back to program start: globals, rand, keys, an empty grid.
void fresh_run();

// The null platform every test runs on: its keys and its pad are what a test holds.
null_platform &test_platform();

// Releases every key of the test platform's keyboard and every action of the frame.
void release_keys();

// Holds (or lets go of) an action in the rules' record of the frame's actions.
void hold(action a, bool on = true);

// Writes the current grid and enemy array as a level file.
void write_level(const std::string &path);

// A temporary folder of this test, removed with the fixture.
std::string temp_dir();

// An enemy in play that stands still at (x, y).
enemy_rec standing_enemy(int32_t x, int32_t y, int32_t kind = 1);

// A floor of walls along the whole of a row, the player standing on it at x, and play begun.
void stand_on_floor(camera_rec &cam, int row, int x);

inline int32_t &cell(int col, int row) { return map[row * MAP_W + col]; }

// Lays a wall across the whole grid.
inline void lay_wall_row(int row) {
  for (int col = 0; col < MAP_W; col++) cell(col, row) = T_WALL1;
}

// The game's frame rules without drawing, as the run plays them: the camera follows the player, and its
// window is the one the collision test looks in.
struct rules_play {
  camera_rec cam{};
  // Play begun where the test has put the player.
  void begin() { begin_play(cam); }
  void frames(int count) {
    for (int i = 0; i < count; i++) frame_rules(cam);
  }
};

// Points data at test_data() and gives buff, buff2 and screen memory bitmaps of the game's sizes.
void setup_drawing();

// Runs play_frame until the level ends or max_frames have passed; returns the frames played.
int play_frames(camera_rec &cam, int max_frames);

// A run's actions from a function of the frame's number (from 1), for a test that answers what the run
// shows; never runs out.
class script_source : public action_source {
 public:
  explicit script_source(std::function<uint32_t(long frame)> script) : script_(std::move(script)) {}
  bool next(uint32_t &held) override {
    held = script_(++frames_);
    return true;
  }

 private:
  std::function<uint32_t(long)> script_;
  long frames_ = 0;
};

// A run that shows nothing and never waits, the screen every test of the run uses.
inline run_screen &no_screen() {
  static run_screen none;
  return none;
}

// The chosen name played from program start with the drawing set up and the actions of script, for at
// most max_frames frames (RUN_UNFINISHED after that); the run's outcome.
run_outcome play_run(const std::string &chosen, std::function<uint32_t(long frame)> script,
                     long max_frames = 20000, run_counts *counts = nullptr);

// A level whose exit lies right under the start cell: the player falls into it at once.
void write_quick_win(const std::string &path);
