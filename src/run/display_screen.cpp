// The game's own screen for a run: the display, its pace, its sounds and the frame log.
#include "run/display_screen.h"

#include "input/input.h"
#include "platform/platform.h"
#include "render/display.h"
#include "run/frame_log.h"
#include "run/frame_wait.h"
#include "sound/sound.h"

// The game's next run after one that failed draws into the same bitmaps.
void display_screen::opening_done() {
  the_platform().show_pointer(false);
  make_frame_bitmaps();
}

// Mended (M62): a level started again after a run's first cleared the window behind the display's back, so
// the rows of the new level's first frame that matched the picture sent before stayed black. The window
// changes only through the display, which sends the whole of the next picture anyway where it differs.
void display_screen::level_starts(bool first) { (void)first; }

// The pause key held at the level start counts as no press, so the devices are looked at first.
void display_screen::play_begins() {
  input_poll(config_.keys, config_.pad);
  last_end_ns_ = the_platform().now_ns();
  frame_log_level_start(last_end_ns_);
  the_platform().take_events_by_frame(true);
}

display_screen::~display_screen() { the_platform().take_events_by_frame(false); }

void display_screen::sounds(uint32_t events) { play_sounds(events); }

void display_screen::frame_end() {
  the_platform().window_frame();
  wait_frame_end(last_end_ns_, config_.speed);
  frame_log_frame_end(last_end_ns_);
}

// The end screens look at the keys once a frame, as the runner does, not a thousand times a second.
void display_screen::look_wait() {
  the_platform().window_frame();
  wait_frame_end(last_end_ns_, config_.speed);
}
