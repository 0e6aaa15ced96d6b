// The player's settings: the file, its environment overrides, key names and gamepad buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/config.h"
#include "shell/settings_file.h"

// Where the settings file lives: $XDG_CONFIG_HOME/keyhop/keyhop.cfg, else ~/.config/keyhop/keyhop.cfg;
// empty when neither folder is known.
std::string settings_path();

// What a settings text gives: the settings, and one line (without its newline) for each fault met.
struct settings_parse_rec {
  game_config config;
  std::vector<std::string> messages;
};
// The settings in text, read as the file named file; the environment is not looked at, nothing printed.
settings_parse_rec parse_settings(const std::string &text, const std::string &file);
// Reads the settings file at path (a missing file gives the defaults), each setting overridden by its
// KEYHOP_ environment variable, and prints one line for each fault: a line that is not "name = value",
// an unknown name, text that is not UTF-8, a bad value, two actions on one key or button. A faulty
// setting keeps its default.
game_config read_settings(const std::string &path);
// The player's settings, read once at start: the file of settings_path() and the environment.
game_config load_settings();
// Every setting as the file writes it, in the file's order of names: "display", "scale", "sound", "volume",
// "timer", "ghost", "speed", then each action's key and pad buttons.
std::vector<setting_line> settings_lines(const game_config &s);
