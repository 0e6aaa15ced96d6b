// The window's events taken by the game once a frame during play and on the end screens, while the
// library's own thread rests.
#include "platform/window_events.h"

#include <allegro.h>

#include <cstdlib>

#include "platform/desktop.h"

volatile int window_closed;
volatile std::sig_atomic_t display_lost;
volatile int focus_lost;

// The library's background thread wakes every millisecond to look at the window ten times a second;
// from the first frame of play to the end of the run the game looks once a frame instead and the thread
// sleeps. The library's sound mixing runs on that thread too, so with a sound device playing the thread
// keeps its pace.
static bool taking;
static bool let_go_registered;
// Keys pressed in this look, and keys held for one frame because they were let go in the same look.
static bool pressed_now[KEY_MAX];
static bool held_for_tap[KEY_MAX];

static void note_key(int scancode) {
  if ((scancode & 0x80) == 0) pressed_now[scancode & 0x7f] = true;
}
END_OF_STATIC_FUNCTION(note_key)

static void let_library_take() {
  if (!taking) return;
  taking = false;
  keyboard_lowlevel_callback = nullptr;
  for (int k = 0; k < KEY_MAX; k++)
    if (held_for_tap[k]) {
      held_for_tap[k] = false;
      key[k] = 0;
    }
  resume_library_looks();
}

void take_window_events_by_frame(bool by_frame) {
  if (!by_frame) {
    let_library_take();
    return;
  }
  if (taking || !game_may_take_events()) return;
  // At the end of the program the library stops its thread, which must not be resting then.
  if (!let_go_registered) {
    std::atexit(let_library_take);
    let_go_registered = true;
  }
  taking = true;
  keyboard_lowlevel_callback = note_key;
  rest_library_looks();
}

// Mended (M48): a key pressed and let go between two looks at the window was never seen; now it is held
// for one frame.
void take_window_events() {
  if (!taking || display_lost != 0) return;
  for (int k = 0; k < KEY_MAX; k++) {
    if (held_for_tap[k]) key[k] = 0;
    held_for_tap[k] = false;
    pressed_now[k] = false;
  }
  look_at_window();
  for (int k = 0; k < KEY_MAX; k++)
    if (pressed_now[k] && key[k] == 0) {
      key[k] = 1;
      held_for_tap[k] = true;
    }
}
