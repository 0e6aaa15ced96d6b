// Program start-up: the start folder, the library, the datafile, the settings, the display and the
// file selector.
#pragma once

constexpr int START_DIR_SIZE = 256;

// Starts the library, the datafile, the settings and the display, then takes given as the chosen name,
// or asks for one in the file selector when there is none.
void init_all(const char *given = nullptr);

// The directory part of a program path: the characters before its last '/'. Empty when there is no
// '/' or the directory does not fit a buffer of START_DIR_SIZE.
void start_directory(const char *argv0, char *dir);
