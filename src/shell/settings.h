// The player's settings: the file, its environment overrides, key names and gamepad buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generate/generate.h"
#include "player/player.h"
#include "render/render.h"
#include "run/frame_wait.h"
#include "shell/settings_file.h"
#include "sound/sound.h"

// The player's settings: how the picture is shown, the key behind each action and the gamepad buttons.
struct settings_rec {
  display_mode display;
  int scale;                   // SCALE_AUTO or 1 .. SCALE_MAX
  int keys[ACTION_COUNT];      // library key codes
  uint32_t pad[ACTION_COUNT];  // bit b for the gamepad's button b; Left and Right come from the stick
  bool sound = true;
  int volume = VOLUME_DEFAULT;           // 0 .. VOLUME_MAX
  bool timer = false;                    // the level's time in the status bar and on the winning screen
  bool ghost = false;                    // the best run's figure drawn beside the player
  int speed = SPEED_FULL;                // SPEED_MIN .. SPEED_FULL
  difficulty daily = DIFFICULTY_NORMAL;  // the level of the day's
};

// The settings with nothing read: a window at the largest scale that fits, the default keys and buttons.
settings_rec default_settings();
// Where the settings file lives: $XDG_CONFIG_HOME/keyhop/keyhop.cfg, else ~/.config/keyhop/keyhop.cfg;
// empty when neither folder is known.
std::string settings_path();

// What a settings text gives: the settings, and one line (without its newline) for each fault met.
struct settings_parse_rec {
  settings_rec settings;
  std::vector<std::string> messages;
};
// The settings in text, read as the file named file; the environment is not looked at, nothing printed.
settings_parse_rec parse_settings(const std::string &text, const std::string &file);
// Reads the settings file at path (a missing file gives the defaults), each setting overridden by its
// KEYHOP_ environment variable, and prints one line for each fault: a line that is not "name = value",
// an unknown name, text that is not UTF-8, a bad value, two actions on one key or button. A faulty
// setting keeps its default.
settings_rec read_settings(const std::string &path);
// Reads the player's settings, keeps them in game_settings and puts their keys and buttons behind the
// actions.
settings_rec load_settings();
extern settings_rec game_settings;
// Every setting as the file writes it, in the file's order of names: "display", "scale", "sound", "volume",
// "timer", "ghost", "speed", then each action's key and pad buttons.
std::vector<setting_line> settings_lines(const settings_rec &s);
