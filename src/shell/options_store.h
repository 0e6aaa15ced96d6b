// What the options screen and the window's keys change, put into effect at once and kept in the settings
// file.
#pragma once

#include <functional>
#include <string>

#include "run/options.h"
#include "shell/settings.h"

// The player's settings behind the options screen: each change goes into game_settings, into the game
// (the keys and buttons, the speed, the timer, the volume, the ghost, the window) and into keyhop.cfg,
// where only the lines of what changed are written.
class settings_store : public options_store {
 public:
  // path: the settings file; none is written when it is empty. ghost_shown: told when the ghost is
  // turned on or off.
  settings_store(std::string path, std::function<void(bool)> ghost_shown)
      : path_(std::move(path)), ghost_shown_(std::move(ghost_shown)) {}
  option_values current() override;
  int scale_max() override;
  std::string changed(const option_values &values) override;
  void switch_fullscreen() override;

 private:
  // The lines of what changed since before written into the settings file; what went wrong, or empty.
  std::string keep(const settings_rec &before);
  std::string path_;
  std::function<void(bool)> ghost_shown_;
};

// The settings with the options' values in them: the window mode follows fullscreen, a window in the
// original mode stays in it until fullscreen is asked for.
settings_rec with_options(settings_rec settings, const option_values &values);
