// The null platform: the library started for drawing into memory only, a memory bitmap for the screen,
// pictures shown onto it by the desktop's own rule of changed rows, and nothing that waits or sounds.
#include "platform/null_platform.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

static_assert(KEY_CODES == KEY_MAX, "a key state for every key code of the library");
static_assert(sizeof(palette_colour) == sizeof(RGB), "the datafile's palette entries");

void null_platform::hold_key(int code, bool held) {
  if (code >= 0 && code < KEY_CODES) keys_[code] = held;
}

void null_platform::release_keys() { keys_.fill(false); }

bool null_platform::start(std::string &why) {
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
    why = allegro_error;
    return false;
  }
  return true;
}

std::string null_platform::open_window(display_mode, int, const char *) {
  if (screen == nullptr) open_memory_display();
  return "";
}

void null_platform::set_palette(const palette_colour *colours) { ::set_palette((const RGB *)colours); }

void null_platform::show_picture(BITMAP *picture) {
  if (screen == nullptr) open_memory_display();
  ::show_picture(picture);
  pictures_shown++;
}

void null_platform::blank_window() {
  if (screen != nullptr) clear_bitmap(screen);
  show_whole_picture_next();
}

bool null_platform::read_pad(int64_t, pad_reading &reading) {
  if (!pad_there_) return false;
  reading = pad_;
  return true;
}

void null_platform::sleep_until_ns(int64_t due_ns) { now_ns_ = std::max(now_ns_, due_ns); }

int null_platform::alert_box(const char *, const char *, const char *, const char *, const char *button2, int,
                             int) {
  boxes_shown++;
  int last = button2 != nullptr ? 2 : 1;
  return box_answer >= 1 && box_answer <= last ? box_answer : last;
}
