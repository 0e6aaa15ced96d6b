// Input devices beside the keyboard: gamepads read through the library's joystick input into the actions.
#pragma once

#include <cstdint>

#include "player/player.h"

// Of the library's -128 .. 128 stick range: a resting analogue stick drifts, so only a push past this walks.
constexpr int PAD_DEAD_ZONE = 48;
// While no pad is found, or after the one found was unplugged, the devices are looked at again this often;
// a look costs well under a millisecond.
constexpr int PAD_RESCAN_S = 3;

// What the game reads from a pad in one frame.
struct pad_reading {
  int stick_x;         // the first stick's left-right position, -128 .. 128, when it is analogue
  bool stick_digital;  // the first stick only says left, right or neither
  bool left;           // a digital stick or pad held to the left
  bool right;          // or to the right
  uint32_t buttons;    // bit b for button b
};

// The actions a reading holds, bit a for action a: Left and Right from the first stick pushed past the dead
// zone or from a digital pad, every other action from the buttons that buttons[action] names.
uint32_t pad_actions(const pad_reading &r, const uint32_t buttons[ACTION_COUNT]);

// The library's joystick n as the game reads it.
pad_reading read_pad(int n);

// Starts the library's joystick input; with no pad it takes no time and says nothing.
void input_start();

// During play (by_frame true) the game takes the window's events itself, once a frame in input_poll, so
// that the library's background thread can sleep; false gives them back to the library, as at the end
// of a level. Nothing changes where there is no X window or the library's sound is playing.
void take_window_events_by_frame(bool by_frame);
// One look at the window's events while the game takes them: keys, the focus, the close button, exposed
// parts; a key pressed and let go since the last look counts as held until the next one.
void take_window_events();

// Once a frame: the window's events when the game takes them, then the first pad's actions, with the buttons
// of the settings, go into device_held; with no pad they are all let go.
void input_poll();
// The same at a given time on the monotonic clock, which decides when the devices are looked at again.
void input_poll_at(int64_t now_ns);
