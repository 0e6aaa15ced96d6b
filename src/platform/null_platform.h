// The null platform of everything headless: a memory screen, no wait, no sound, and the keys and the pad
// from a script behind the same looks the desktop answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// Key codes the keyboard can hold: the library's KEY_MAX.
constexpr int KEY_CODES = 127;

class null_platform : public platform {
 public:
  // The script: keys and the pad held from now on, until changed.
  void hold_key(int code, bool held = true);
  void release_keys();
  void hold_pad(const pad_reading &reading) {
    pad_ = reading;
    pad_there_ = true;
  }
  void unplug_pad() { pad_there_ = false; }
  // What a message box answers: 1 or 2, or 0 for Esc, which takes the last button.
  int box_answer = 0;
  // How many message boxes and pictures were shown so far.
  int boxes_shown = 0;
  long pictures_shown = 0;

  bool start(std::string &why) override;
  std::string open_window(display_mode mode, int scale, const char *title) override;
  void set_window_icon(const std::vector<window_icon> &, int) override {}
  void set_palette(const palette_colour *colours) override;
  void show_picture(BITMAP *picture) override;
  void blank_window() override;
  void set_dialog_colours(const dialog_colours &) override {}
  void window_frame() override {}
  void show_pointer(bool) override {}
  void take_events_by_frame(bool) override {}
  void take_events() override {}
  bool key_held(int code) override { return code >= 0 && code < KEY_CODES && keys_[code]; }
  void forget_typed_keys() override {}
  void start_pads() override {}
  bool read_pad(int64_t now_ns, pad_reading &reading) override;
  // A clock of its own that only a sleep moves on, so that nothing waits and every run is the same.
  int64_t now_ns() override { return now_ns_; }
  void sleep_until_ns(int64_t due_ns) override;
  bool select_file(const char *, char *, const char *, int) override { return false; }
  int alert_box(const char *line1, const char *line2, const char *line3, const char *button1,
                const char *button2, int key1, int key2) override;
  bool start_sound_device(int, int) override { return false; }
  void stop_sound_device() override {}

 private:
  std::array<bool, KEY_CODES> keys_{};
  pad_reading pad_{0, false, false, false, 0};
  bool pad_there_ = false;
  int64_t now_ns_ = 0;
};
