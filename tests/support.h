// Shared fixtures of the tests: the library started headless, a fresh run, levels written to disk.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "memory_datafile.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/shell.h"
#include "world/world.h"

// The folder that holds the built program, its datafile and its levels.
std::string game_dir();

// The game's datafile, loaded once; the test fails when it cannot be loaded.
DATAFILE *game_data();

// Everything back to program start: globals, rand, keys, an empty grid.
void fresh_run();

// Releases every key of the library's key-state array.
void release_keys();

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
