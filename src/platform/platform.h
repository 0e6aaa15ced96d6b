// The one seam between the game and what it runs on: the window and its picture, the keyboard and the
// pads, the clock, the dialogs and the sound device, behind one small interface with two implementations:
// the desktop (the library on X) and the null platform of everything headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window.h"

struct BITMAP;

// One palette entry as the datafile holds it: 6 bits a channel and a filler byte.
struct palette_colour {
  uint8_t r, g, b, filler;
};
constexpr int PALETTE_COLOURS = 256;

// Buttons a pad can report, one bit each.
constexpr int PAD_BUTTONS_MAX = 32;
// Of the -128 .. 128 stick range: a resting analogue stick drifts, so only a push past this counts.
constexpr int PAD_DEAD_ZONE = 48;

// What the game reads from a pad in one frame.
struct pad_reading {
  int stick_x;         // the first stick's left-right position, -128 .. 128, when it is analogue
  bool stick_digital;  // the first stick only says left, right or neither
  bool left;           // a digital stick or pad held to the left
  bool right;          // or to the right
  uint32_t buttons;    // bit b for button b
  bool up = false;     // the first stick or a digital pad held up, for the game's own screens
  bool down = false;
};

// What the platform is asked to do. Key codes are the library's (KEY_LEFT ...), which both platforms share.
class platform {
 public:
  virtual ~platform() = default;

  // Starts what drawing into memory needs and, on the desktop, the keyboard, the mouse and the pads; false
  // with one line on why not.
  virtual bool start(std::string &why) = 0;
  // The window at a display mode and scale, with its title; the close button and the loss of the focus
  // set window_closed and focus_lost. Empty, or the one-line message that ends the program.
  virtual std::string open_window(display_mode mode, int scale, const char *title) = 0;
  // The window's icon at several sizes, in the palette in force, the index see_through transparent.
  virtual void set_window_icon(const std::vector<window_icon> &icons, int see_through) = 0;
  // The palette that every picture shown from now on is coloured through, PALETTE_COLOURS entries.
  virtual void set_palette(const palette_colour *colours) = 0;
  // A finished PICTURE_W_PX x PICTURE_H_PX picture of palette indices onto the window; only the rows
  // that changed since the last picture shown are sent. Everything that changes the window goes through
  // here, so that rule holds.
  virtual void show_picture(BITMAP *picture) = 0;
  // The window blanked, and the next picture sent whole.
  virtual void blank_window() = 0;
  // The palette indices the dialogs draw with, set before the first dialog.
  virtual void set_dialog_colours(const dialog_colours &colours) = 0;
  // Once a frame, whatever the run shows: a window whose size has changed shows the last picture again.
  virtual void window_frame() = 0;
  // The desktop's pointer over the window, or none.
  virtual void show_pointer(bool shown) = 0;

  // The window's events taken by the game once a frame (true) or by the library (false); one look at
  // them while the game takes them.
  virtual void take_events_by_frame(bool by_frame) = 0;
  virtual void take_events() = 0;
  // Whether the key of the library's code is held at the last look.
  virtual bool key_held(int code) = 0;
  // The keys typed and not yet read are forgotten, so that none reaches a dialog unseen.
  virtual void forget_typed_keys() = 0;
  // The pads looked for; then the first pad at a time on the monotonic clock, which decides when the
  // devices are looked at again. False while there is none.
  virtual void start_pads() = 0;
  virtual bool read_pad(int64_t now_ns, pad_reading &reading) = 0;

  // The monotonic clock, and a sleep until a time on it.
  virtual int64_t now_ns() = 0;
  virtual void sleep_until_ns(int64_t due_ns) = 0;

  // The file selector on the folder or file in path (SELECTOR_BYTES of it, changed to the choice); false
  // when it is left. The message box: up to three lines, one or two buttons (button2 may be null) with
  // their shortcut keys; 1 or 2 for the button taken, Esc taking the last.
  virtual bool select_file(const char *message, char *path, const char *extensions, int size) = 0;
  virtual int alert_box(const char *line1, const char *line2, const char *line3, const char *button1,
                        const char *button2, int key1, int key2) = 0;

  // The sound device at the samples' rate (a second's samples) with voices that can sound at once; false
  // when there is none to play through, which is no fault. The sound plays its samples through the
  // library's voices once the device is there.
  virtual bool start_sound_device(int rate, int voices) = 0;
  virtual void stop_sound_device() = 0;
};

// The platform everything runs on: the null platform until the program picks the desktop.
platform &the_platform();
void use_platform(platform &chosen);
// The desktop's own, for the program and the tests of the desktop's devices.
platform &desktop_platform();
