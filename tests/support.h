// Shared fixtures of the tests: the library started headless, a fresh run, levels written to disk.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "input/clock.h"
#include "input/input.h"
#include "memory_datafile.h"
#include "player/player.h"
#include "render/render.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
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

// Releases every key of the library's key-state array and every action of the frame.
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

// Points data at test_data() and gives buff, buff2 and screen memory bitmaps of the game's sizes.
void setup_drawing();

// Runs play_frame until the level ends or max_frames have passed; returns the frames played.
int play_frames(camera_rec &cam, int max_frames);
