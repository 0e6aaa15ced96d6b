// The window on Windows: the library's windowed driver, or its fullscreen one at the desktop's own size
// and depth, so that the monitor keeps its mode; the picture always goes through the library's screen.
#include <allegro.h>

#include "platform/desktop.h"
#include "platform/window_events.h"

int display_driver(display_mode mode) {
  return mode == DISPLAY_FULLSCREEN ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
}

// The library's drivers send its screen's changed lines themselves: there is no image of the window's own.
void open_window_image(int) {}
bool window_image_serves() { return false; }
bool refit_window_image(int, int, int, int) { return false; }
uint8_t *window_image_line(int) { return nullptr; }
void send_window_bands(const picture_band *, int) {}

long x_requests_sent() { return 0; }

// The library's own thread takes the window's messages and DirectInput's keys as they come, so the game
// only hears of each key pressed, to hold it for a frame when it is let go before the next look.
bool game_may_take_events() { return true; }
void rest_library_looks() {}
void resume_library_looks() {}
void look_at_window() {}

// The library keeps its window and redraws a screen the system took back; there is no connection to lose.
void watch_for_display_loss() {}
