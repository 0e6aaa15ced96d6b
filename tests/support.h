// Shared fixtures of the tests: the library started headless, a fresh run, levels written to disk.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "render/render.h"
#include "player/player.h"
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

inline int32_t &cell(int col, int row) { return map[row * MAP_W + col]; }

// A small datafile made in memory for drawing tests: object i is a bitmap of the game's size for that
// index, filled with colour 100 + i except for a border of colour 0 one pixel wide (so that masked
// and opaque drawing differ) and a mark of colour 99 in its top-left pixel (so that mirroring shows).
// Object 11 is a palette. It stays alive for the whole test program.
DATAFILE *test_data();

// Points data at test_data() and gives buff, buff2 and screen memory bitmaps of the game's sizes.
void setup_drawing();

// Runs play_frame until the level ends or max_frames have passed; returns the frames played.
struct camera_rec;
int play_frames(camera_rec &cam, int max_frames);
