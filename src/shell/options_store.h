// What the options screen and the window's keys change, put into effect at once and kept in the settings
// file.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "run/options.h"
#include "shell/settings.h"

// The player's settings behind the options screen: each change goes into the program's configuration,
// which the run, its screens and the devices look at from the next frame on (the keys and buttons, the
// speed, the timer), into the sound's volume and the ghost at once, and into keyhop.cfg, where only the
// lines of what changed are written.
class settings_store : public options_store {
 public:
  // config: the program's one configuration. path: the settings file; none is written when it is empty.
  // ghost_shown: told when the ghost is turned on or off.
  settings_store(game_config &config, std::string path, std::function<void(bool)> ghost_shown)
      : config_(config), path_(std::move(path)), ghost_shown_(std::move(ghost_shown)) {}
  option_values current() override;
  int scale_max() override;
  std::string changed(const option_values &values) override;
  void switch_fullscreen() override;
  void screenshot() override;

 private:
  // The lines of what changed since before written into the settings file; what went wrong, or empty.
  std::string keep(const game_config &before);
  game_config &config_;
  std::string path_;
  std::function<void(bool)> ghost_shown_;
};

// Screenshots go into this folder of the desktop's pictures folder, named by screenshot_stem.
constexpr const char *SCREENSHOT_FOLDER = "keyhop";
std::string screenshot_stem(std::chrono::system_clock::time_point at);

// The settings with the options' values in them: the window mode follows fullscreen, a window in the
// original mode stays in it until fullscreen is asked for.
game_config with_options(game_config settings, const option_values &values);
