// Program start-up: the start folder, the library, the datafile, the settings, the display and the
// file selector.
#pragma once

#include <string>

#include "run/run.h"

constexpr int START_DIR_SIZE = 256;

// Starts the library and the datafile, reads the settings once into config, starts the sound and the
// display as config asks, then takes given as the chosen name, or asks for one in the file selector when
// there is none. False when the program ends before a run, with ended telling how: the library or the
// datafile not there, the selector left, a signal.
bool init_all(const char *given, game_config &config, std::string &chosen, run_outcome &ended);

// The folder part of a path with its last '/', climbed up to the nearest folder there is; empty for a name
// without a folder, which the selector takes as the working folder.
std::string selector_folder(const std::string &path);
// The file selector, opened on selector_folder(last). False when it is left, with ended telling how: Cancel,
// Esc or the window closed (status 0), a signal (its own status).
bool ask_for_file(const std::string &last, std::string &chosen, run_outcome &ended);

// The directory part of a program path: the characters before its last '/'. Empty when there is no
// '/' or the directory does not fit a buffer of START_DIR_SIZE.
void start_directory(const char *argv0, char *dir);
