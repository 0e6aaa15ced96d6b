// What the fuzz targets share: the library started without drivers, a datafile made in memory, files
// written into a private scratch folder, and a level started from the input's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "run/game_loop.h"
#include "run/run.h"

// Starts the library headless once, points data at a datafile of the game's object sizes and gives
// buff, buff2 and screen memory bitmaps.
void start_headless();

// A private folder for this process, made on first use.
const std::string &scratch_dir();

// Writes bytes as a file; aborts when it cannot, so that a full disk never passes as a finding.
void write_bytes(const std::string &path, const uint8_t *bytes, size_t size);

// The input of the level targets: byte 0 is the length n of a key script, bytes 1 .. n the script (one
// byte a frame, repeated), and every byte after it the level file. Bits of a script byte: 1 Left,
// 2 Right, 4 Up, 8 Space.
struct level_input {
  const uint8_t *script;
  size_t script_len;
  const uint8_t *level;
  size_t level_len;
};
level_input split_level_input(const uint8_t *bytes, size_t size);

// From program start, the level file of the input written and started by a run, on no screen, whose
// actions are the input's script; play begun, no frame taken yet.
game_run &start_level_input(const level_input &in);

// Holds the keys of the input's script for the given frame (from 0), for a target that plays the rules
// alone.
void hold_script_keys(const level_input &in, int frame);

// What holds after every frame, whatever the level: a fault here is a finding like a crash.
void check_play_state(const camera_rec &cam);
