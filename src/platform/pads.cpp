// The desktop's gamepads: the library's joystick input, looked at once a frame and again every few seconds
// while none is there.
#include "platform/pads.h"

#include <allegro.h>

#include "platform/clock.h"

static_assert(PAD_BUTTONS_MAX == MAX_JOYSTICK_BUTTONS,
              "one bit of a button mask per button the library reads");

static int64_t last_look_ns;

// The library's joystick n as the game reads it.
static pad_reading library_pad(int n) {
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

void start_desktop_pads(int64_t now_ns) {
  install_joystick(JOY_TYPE_AUTODETECT);
  last_look_ns = now_ns;
}

bool read_desktop_pad(int64_t now, pad_reading &reading) {
  if (now - last_look_ns >= PAD_RESCAN_S * NS_PER_S) {
    last_look_ns = now;
    // The library's driver opens its devices once and notices neither a pad plugged in later nor one
    // pulled out, which would leave its last buttons held for ever.
    if (num_joysticks == 0) {
      remove_joystick();
      install_joystick(JOY_TYPE_AUTODETECT);
    } else if (pad_device_gone()) {
      remove_joystick();
    }
  }
  if (num_joysticks == 0 || poll_joystick() != 0) return false;
  reading = library_pad(0);
  return true;
}
