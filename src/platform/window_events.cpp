// The window's events taken by the game once a frame during play and on the end screens, while the
// library's own thread rests.
#include <allegro.h>
// After the library's header: its X resources and its background thread.
#include <xalleg.h>

#include <cstdlib>

#include "platform/window_events.h"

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
  ENABLE();
}

void take_window_events_by_frame(bool by_frame) {
  if (!by_frame) {
    let_library_take();
    return;
  }
  bool sound_playing = digi_driver != nullptr && digi_driver->id != DIGI_NONE;
  if (taking || _xwin.display == nullptr || _unix_bg_man == nullptr || sound_playing) return;
  // At the end of the program the library stops its thread, which must not be resting then.
  if (!let_go_registered) {
    std::atexit(let_library_take);
    let_go_registered = true;
  }
  taking = true;
  keyboard_lowlevel_callback = note_key;
  DISABLE();
}

// Both run in whichever thread met the loss, possibly the library's own holding its locks: they only note
// it. X's own handlers print a line of their own and end the program right there.
static int note_display_lost(Display *) {
  display_lost = 1;
  return 0;
}
// X locks the display for the thread that met the loss, for good, as it expects that thread to end the
// program; it is given back here so that every other thread's next call fails at once too.
static void go_on_without_display(Display *x, void *) {
  display_lost = 1;
  XUnlockDisplay(x);
}

// Mended (M52): the X server ending (a logout, a crash, a dropped remote connection) ended the program
// inside the library's call that met it; the library's exit then waited on a lock its input thread held,
// and the game hung for ever, deaf to SIGTERM. Now the loss is noted and every later X call fails at once,
// so that the game ends at its next look.
void watch_for_display_loss() {
  XSetIOErrorHandler(note_display_lost);
  if (_xwin.display != nullptr) XSetIOErrorExitHandler(_xwin.display, go_on_without_display, nullptr);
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
  // The library's look at the window begins with a round trip to the server; a look at what has come in
  // costs none, and most frames bring nothing.
  XLOCK();
  bool any = XEventsQueued(_xwin.display, QueuedAfterFlush) > 0;
  XUNLOCK();
  if (any) _xwin_handle_input();
  for (int k = 0; k < KEY_MAX; k++)
    if (pressed_now[k] && key[k] == 0) {
      key[k] = 1;
      held_for_tap[k] = true;
    }
}
