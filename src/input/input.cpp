// The actions from the devices: the keys and the first pad that the platform reads, looked at once a frame.
#include "input/input.h"

#include <allegro.h>

#include "platform/platform.h"
#include "player/player.h"

// The first pad as the last input_poll read it, and what the last fresh_presses saw held.
static pad_reading last_pad;
static bool presses_primed;
static bool key_was_down[KEY_MAX];
static pad_reading pad_was;

int device_held[ACTION_COUNT];

uint32_t device_actions(const action_keys &keys) {
  platform &platform_keys = the_platform();
  uint32_t now = 0;
  for (int a = 0; a < ACTION_COUNT; a++)
    if (platform_keys.key_held(keys[a]) || device_held[a] != 0) now |= action_bit(static_cast<action>(a));
  return now;
}

void read_actions(const action_keys &keys) { actions.held = device_actions(keys); }

static bool pad_left(const pad_reading &r) {
  return r.left || (!r.stick_digital && r.stick_x <= -PAD_DEAD_ZONE);
}
static bool pad_right(const pad_reading &r) {
  return r.right || (!r.stick_digital && r.stick_x >= PAD_DEAD_ZONE);
}

uint32_t pad_actions(const pad_reading &r, const uint32_t buttons[ACTION_COUNT]) {
  uint32_t held_now = 0;
  if (pad_left(r)) held_now |= 1u << ACT_LEFT;
  if (pad_right(r)) held_now |= 1u << ACT_RIGHT;
  for (int a = 0; a < ACTION_COUNT; a++)
    if ((r.buttons & buttons[a]) != 0) held_now |= 1u << a;
  return held_now;
}

void input_start() { the_platform().start_pads(); }

void input_poll(const action_keys &keys, const action_buttons_rec &buttons) {
  platform &devices = the_platform();
  devices.take_events();
  input_poll_at(devices.now_ns(), keys, buttons);
}

void input_poll_at(int64_t now, const action_keys &keys, const action_buttons_rec &buttons) {
  uint32_t held_now = 0;
  last_pad = pad_reading{0, false, false, false, 0};
  if (the_platform().read_pad(now, last_pad)) held_now = pad_actions(last_pad, buttons.data());
  for (int a = 0; a < ACTION_COUNT; a++) device_held[a] = (held_now >> a) & 1u;
  read_actions(keys);
}

device_presses fresh_presses() {
  device_presses p;
  platform &keys = the_platform();
  bool fresh[KEY_MAX] = {};
  for (int k = 1; k < KEY_MAX; k++) {
    bool down = keys.key_held(k);
    fresh[k] = presses_primed && down && !key_was_down[k];
    key_was_down[k] = down;
    if (fresh[k] && p.key == 0) p.key = k;
  }
  const pad_reading &now = last_pad, &was = pad_was;
  uint32_t new_buttons = presses_primed ? now.buttons & ~was.buttons : 0;
  for (int b = 0; b < PAD_BUTTONS_MAX && p.button < 0; b++)
    if (new_buttons & (1u << b)) p.button = b;
  bool primed = presses_primed;
  p.up = fresh[KEY_UP] || (primed && now.up && !was.up);
  p.down = fresh[KEY_DOWN] || (primed && now.down && !was.down);
  p.left = fresh[KEY_LEFT] || (primed && pad_left(now) && !pad_left(was));
  p.right = fresh[KEY_RIGHT] || (primed && pad_right(now) && !pad_right(was));
  bool alt = alt_held();
  bool enter_key = fresh[KEY_ENTER] || fresh[KEY_ENTER_PAD];
  p.enter = (enter_key && !alt) || (new_buttons & (1u << PAD_ENTER_BUTTON)) != 0;
  p.fullscreen = fresh[KEY_F11] || (enter_key && alt);
  p.screenshot = fresh[KEY_F12];
  p.back = fresh[KEY_ESC] || (new_buttons & (1u << PAD_BACK_BUTTON)) != 0;
  p.options = fresh[KEY_O] || (new_buttons & (1u << PAD_OPTIONS_BUTTON)) != 0;
  pad_was = now;
  presses_primed = true;
  return p;
}

bool opens_options(int code) { return code == KEY_O; }

bool alt_held() { return the_platform().key_held(KEY_ALT) || the_platform().key_held(KEY_ALTGR); }

std::string reserved_key_use(int code) {
  if (code == KEY_F11) return "switches fullscreen";
  if (code == KEY_F12) return "saves a screenshot";
  return "";
}
