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

// The defaults of the table of the actions' facts.
static action_keys default_keys() {
  action_keys keys;
  for (const action_fact &f : ACTION_FACTS) keys[f.act] = key_code_of(f.key);
  return keys;
}
static action_buttons_rec default_buttons() {
  action_buttons_rec buttons;
  for (const action_fact &f : ACTION_FACTS) buttons[f.act] = f.buttons;
  return buttons;
}

action_keys action_key = default_keys();
action_buttons_rec action_buttons = default_buttons();

void default_action_devices() {
  action_key = default_keys();
  action_buttons = default_buttons();
}
int device_held[ACTION_COUNT];

uint32_t device_actions() {
  uint32_t now = 0;
  for (int a = 0; a < ACTION_COUNT; a++)
    if (key[action_key[a]] != 0 || device_held[a] != 0) now |= action_bit(static_cast<action>(a));
  return now;
}

void read_actions() { actions.held = device_actions(); }

uint32_t pad_actions(const pad_reading &r, const uint32_t buttons[ACTION_COUNT]) {
  uint32_t held_now = 0;
  bool left = r.left || (!r.stick_digital && r.stick_x <= -PAD_DEAD_ZONE);
  bool right = r.right || (!r.stick_digital && r.stick_x >= PAD_DEAD_ZONE);
  if (left) held_now |= 1u << ACT_LEFT;
  if (right) held_now |= 1u << ACT_RIGHT;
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

void input_poll() {
  take_window_events();
  input_poll_at(monotonic_ns());
}

void input_poll_at(int64_t now) {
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
  if (num_joysticks > 0 && poll_joystick() == 0) held_now = pad_actions(read_pad(0), action_buttons.data());
  for (int a = 0; a < ACTION_COUNT; a++) device_held[a] = (held_now >> a) & 1u;
  read_actions();
}
