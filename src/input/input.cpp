// Gamepads: the library's joystick input, looked at once a frame and again every few seconds while none is
// there.
#include "input/input.h"

#include <allegro.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "player/player.h"

// The joystick devices the library's Linux driver opens, in its order.
static const char *const PAD_DEVICES[] = {"/dev/input/js0", "/dev/js0"};

static int64_t last_look_ns;
// The first pad as the last input_poll read it, and what the last fresh_presses saw held.
static pad_reading last_pad;
static bool presses_primed;
static bool key_was_down[KEY_MAX];
static pad_reading pad_was;

int device_held[ACTION_COUNT];

uint32_t device_actions(const action_keys &keys) {
  uint32_t now = 0;
  for (int a = 0; a < ACTION_COUNT; a++)
    if (key[keys[a]] != 0 || device_held[a] != 0) now |= action_bit(static_cast<action>(a));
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

pad_reading read_pad(int n) {
  const JOYSTICK_INFO &pad = joy[n];
  pad_reading r{0, false, false, false, 0};
  for (int s = 0; s < pad.num_sticks && s < MAX_JOYSTICK_STICKS; s++) {
    const JOYSTICK_STICK_INFO &stick = pad.stick[s];
    if (stick.num_axis < 1) continue;
    bool digital = (stick.flags & JOYFLAG_ANALOGUE) == 0;
    if (s == 0) {
      r.stick_digital = digital;
      r.stick_x = stick.axis[0].pos;
    }
    // Beyond the first stick only a digital pad walks: the others are triggers, wheels and second sticks.
    if (digital && (s == 0 || (stick.flags & JOYFLAG_DIGITAL) != 0)) {
      r.left = r.left || stick.axis[0].d1 != 0;
      r.right = r.right || stick.axis[0].d2 != 0;
      r.up = r.up || (stick.num_axis > 1 && stick.axis[1].d1 != 0);
      r.down = r.down || (stick.num_axis > 1 && stick.axis[1].d2 != 0);
    }
    if (s == 0 && !digital && stick.num_axis > 1) {
      r.up = r.up || stick.axis[1].pos <= -PAD_DEAD_ZONE;
      r.down = r.down || stick.axis[1].pos >= PAD_DEAD_ZONE;
    }
  }
  for (int b = 0; b < pad.num_buttons && b < MAX_JOYSTICK_BUTTONS; b++)
    if (pad.button[b].b != 0) r.buttons |= 1u << b;
  return r;
}

void input_start() {
  install_joystick(JOY_TYPE_AUTODETECT);
  last_look_ns = monotonic_ns();
}

static bool a_pad_device_is_there() {
  for (const char *device : PAD_DEVICES)
    if (path_exists(device)) return true;
  return false;
}

void input_poll(const action_keys &keys, const action_buttons_rec &buttons) {
  take_window_events();
  input_poll_at(monotonic_ns(), keys, buttons);
}

void input_poll_at(int64_t now, const action_keys &keys, const action_buttons_rec &buttons) {
  if (now - last_look_ns >= PAD_RESCAN_S * NS_PER_S) {
    last_look_ns = now;
    // The library's driver opens its devices once and notices neither a pad plugged in later nor one
    // pulled out, which would leave its last buttons held for ever.
    if (num_joysticks == 0) {
      remove_joystick();
      install_joystick(JOY_TYPE_AUTODETECT);
    } else if (joystick_driver->id == JOY_TYPE_LINUX_ANALOGUE && !a_pad_device_is_there()) {
      remove_joystick();
    }
  }
  uint32_t held_now = 0;
  last_pad = pad_reading{0, false, false, false, 0};
  if (num_joysticks > 0 && poll_joystick() == 0) {
    last_pad = read_pad(0);
    held_now = pad_actions(last_pad, buttons.data());
  }
  for (int a = 0; a < ACTION_COUNT; a++) device_held[a] = (held_now >> a) & 1u;
  read_actions(keys);
}

device_presses fresh_presses() {
  device_presses p;
  bool fresh[KEY_MAX] = {};
  for (int k = 1; k < KEY_MAX; k++) {
    bool down = key[k] != 0;
    fresh[k] = presses_primed && down && !key_was_down[k];
    key_was_down[k] = down;
    if (fresh[k] && p.key == 0) p.key = k;
  }
  const pad_reading &now = last_pad, &was = pad_was;
  uint32_t new_buttons = presses_primed ? now.buttons & ~was.buttons : 0;
  for (int b = 0; b < MAX_JOYSTICK_BUTTONS && p.button < 0; b++)
    if (new_buttons & (1u << b)) p.button = b;
  bool primed = presses_primed;
  p.up = fresh[KEY_UP] || (primed && now.up && !was.up);
  p.down = fresh[KEY_DOWN] || (primed && now.down && !was.down);
  p.left = fresh[KEY_LEFT] || (primed && pad_left(now) && !pad_left(was));
  p.right = fresh[KEY_RIGHT] || (primed && pad_right(now) && !pad_right(was));
  bool alt = key[KEY_ALT] != 0 || key[KEY_ALTGR] != 0;
  bool enter_key = fresh[KEY_ENTER] || fresh[KEY_ENTER_PAD];
  p.enter = (enter_key && !alt) || (new_buttons & (1u << PAD_ENTER_BUTTON)) != 0;
  p.fullscreen = fresh[KEY_F11] || (enter_key && alt);
  p.back = fresh[KEY_ESC] || (new_buttons & (1u << PAD_BACK_BUTTON)) != 0;
  p.options = fresh[KEY_O] || (new_buttons & (1u << PAD_OPTIONS_BUTTON)) != 0;
  pad_was = now;
  presses_primed = true;
  return p;
}

bool opens_options(int code) { return code == KEY_O; }

bool alt_held() { return key[KEY_ALT] != 0 || key[KEY_ALTGR] != 0; }

std::string reserved_key_use(int code) {
  if (code == KEY_F11) return "switches fullscreen";
  if (code == KEY_F12) return "saves a screenshot";
  return "";
}
