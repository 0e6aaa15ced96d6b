// The options screen's changes: into the game at once, and into the settings file line by line.
#include "shell/options_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/folders.h"
#include "platform/window.h"
#include "render/overlay.h"
#include "run/frame_wait.h"
#include "shell/settings_file.h"
#include "sound/sound.h"

option_values settings_store::current() {
  const game_config &s = config_;
  option_values v;
  v.scale = s.scale;
  v.fullscreen = window_fullscreen();
  v.volume = s.volume;
  v.timer = s.timer;
  v.ghost = s.ghost;
  v.speed = s.speed;
  for (int a = 0; a < ACTION_COUNT; a++) {
    v.keys[a] = s.keys[a];
    v.pad[a] = s.pad[a];
  }
  return v;
}

int settings_store::scale_max() { return largest_window_scale(); }

game_config with_options(game_config s, const option_values &v) {
  if (v.fullscreen)
    s.display = DISPLAY_FULLSCREEN;
  else if (s.display == DISPLAY_FULLSCREEN)
    s.display = DISPLAY_WINDOW;
  s.scale = v.scale;
  s.volume = v.volume;
  s.timer = v.timer;
  s.ghost = v.ghost;
  s.speed = v.speed;
  for (int a = 0; a < ACTION_COUNT; a++) {
    s.keys[a] = v.keys[a];
    s.pad[a] = v.pad[a];
  }
  return s;
}

std::string settings_store::changed(const option_values &values) {
  const game_config before = config_;
  config_ = with_options(before, values);
  const game_config &now = config_;
  if (now.volume != before.volume && now.sound) set_sound_volume(now.volume);
  if (now.ghost != before.ghost && ghost_shown_) ghost_shown_(now.ghost);
  if (values.fullscreen != window_fullscreen()) ::switch_fullscreen(values.fullscreen, now.scale);
  if (now.scale != before.scale) size_window(now.scale);
  return keep(before);
}

void settings_store::switch_fullscreen() {
  option_values values = current();
  values.fullscreen = !window_fullscreen();
  std::string problem = changed(values);
  if (!problem.empty()) std::printf("keyhop: %s\n", problem.c_str());
}

// Named by the local time to the millisecond, so that screenshots sort by when they were taken and two
// never share a name: keyhop-20270102-061530-250.
std::string screenshot_stem(std::chrono::system_clock::time_point at) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  long ms =
      (long)(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000);
  char text[64];
  std::strftime(text, sizeof(text), "keyhop-%Y%m%d-%H%M%S", std::localtime(&seconds));
  char millis[8];
  std::snprintf(millis, sizeof(millis), "-%03ld", ms);
  return std::string(text) + millis;
}

void settings_store::screenshot() {
  save_screenshot(pictures_folder(SCREENSHOT_FOLDER), screenshot_stem(std::chrono::system_clock::now()));
}

std::string settings_store::keep(const game_config &before) {
  const game_config &now = config_;
  if (path_.empty()) return "";
  std::vector<setting_line> old_lines = settings_lines(before), new_lines = settings_lines(now), write;
  for (size_t i = 0; i < new_lines.size(); i++)
    if (new_lines[i].value != old_lines[i].value) write.push_back(new_lines[i]);
  std::string why;
  if (!write.empty() && !write_settings(path_, write, why)) return "Not saved: " + why;
  return "";
}
