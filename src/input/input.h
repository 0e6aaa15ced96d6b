// The devices behind the actions: the keys and the first pad as the platform reads them, the keys' names,
// and what the desktop asks of the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/window_events.h"
#include "player/player.h"

// The actions a reading holds, bit a for action a: Left and Right from the first stick pushed past the dead
// zone or from a digital pad, every other action from the buttons that buttons[action] names.
uint32_t pad_actions(const pad_reading &r, const uint32_t buttons[ACTION_COUNT]);

// The library key code behind each action, as the settings give it.
using action_keys = std::array<int, ACTION_COUNT>;
// The library key code of a key name such as "left", "space", "a" or "lctrl", in any case; 0 when unknown.
int key_code_of(const char *name);
// The name the settings give a key code ("p", "space", "pad_enter"); empty for a key they do not name.
std::string key_name_of(int code);
// A key as a caption names it: "P", "Space", "F5", "Pad enter"; a key without a name by its code.
std::string key_label(int code);
// The names of the keys beyond letters, digits, f1..f12 and pad0..pad9, apart by ", ".
std::string named_key_list();
// The pad buttons behind each action, bit b for button b; Left and Right come from the stick as well.
using action_buttons_rec = std::array<uint32_t, ACTION_COUNT>;
// Actions held on the pad at the last input_poll, 1 for held.
extern int device_held[ACTION_COUNT];
// The actions held now on the platform's keyboard (behind keys) or on the pad (at the
// last input_poll), bit a for action a; a key and a button for the same action are one action.
uint32_t device_actions(const action_keys &keys);
// Puts device_actions(keys) into the rules' record of the frame's actions.
void read_actions(const action_keys &keys);

// What was newly pressed on the keyboard and the first pad since the last look, for the game's own screens
// (the options): the raw key and button, and what they mean there.
struct device_presses {
  int key = 0;                                                 // a library key code, 0 for none
  int button = -1;                                             // a pad button, -1 for none
  bool up = false, down = false, left = false, right = false;  // the arrows, the stick or the pad
  bool enter = false;       // Enter or the keypad's Enter without Alt, or A (button 0)
  bool back = false;        // Esc, or B (button 1)
  bool options = false;     // O, or Y (button 3)
  bool fullscreen = false;  // F11, or Alt+Enter
  bool screenshot = false;  // F12
};
constexpr int PAD_ENTER_BUTTON = 0;
constexpr int PAD_BACK_BUTTON = 1;
constexpr int PAD_OPTIONS_BUTTON = 3;
// The presses since the last call, from the platform's keyboard and the pad as the last input_poll read
// it; what is held at the first call counts as no press.
device_presses fresh_presses();
// Alt or AltGr held: Enter with it switches fullscreen and is no Enter.
bool alt_held();
// O, which opens the options from the pause card.
bool opens_options(int code);
// The keys the game keeps for itself in play and on the end screens: what such a key does ("switches
// fullscreen"), empty for any other key.
std::string reserved_key_use(int code);

// Starts the platform's pads; with no pad it takes no time and says nothing.
void input_start();

// Once a frame: the window's events when the game takes them, then the first pad's actions, through
// buttons, go into device_held; with no pad they are all let go. Then the actions go into the rules'
// record, as read_actions(keys) does.
void input_poll(const action_keys &keys, const action_buttons_rec &buttons);
// The same at a given time on the monotonic clock, which decides when the devices are looked at again.
void input_poll_at(int64_t now_ns, const action_keys &keys, const action_buttons_rec &buttons);
