// What the desktop asks of the game through its window: closing it, taking its focus away, and the
// window's events taken once a frame.
#pragma once

#include <csignal>

// Set when the player closes the game's window; it counts as Esc wherever Esc is looked at.
extern volatile int window_closed;
// Set by the library when the game's window loses the focus; the run pauses play.
extern volatile int focus_lost;
// Set once the connection to the display is lost (the X server ended or dropped the game); like a signal,
// it ends the game at its next look, with status 1.
extern volatile std::sig_atomic_t display_lost;
// From the library's start on, a lost display only sets display_lost: every later call to it fails at
// once instead of ending the program inside the library, where its exit waits for ever on its own locks.
void watch_for_display_loss();

// During play (by_frame true) the game takes the window's events itself, once a frame, so that the
// library's background thread can sleep; false gives them back to the library, as at the end of a
// level. Nothing changes where there is no X window or the library's sound is playing.
void take_window_events_by_frame(bool by_frame);
// One look at the window's events while the game takes them: keys, the focus, the close button, exposed
// parts; a key pressed and let go since the last look counts as held until the next one.
void take_window_events();
