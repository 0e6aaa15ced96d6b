// Pausing play: a fresh press of the pause key, or the window losing the focus, stops play; a fresh press
// starts it again.
#pragma once

constexpr const char *PAUSED_CAPTION = "PAUSED";
// Play starts unpaused at every level start, whatever happened to the focus before.
void pause_level_start();
// One look at the pause at the top of a frame; true when the frame does not play: while paused, and at
// the looks that begin and end a pause. Beginning a pause draws PAUSED_CAPTION over the frozen picture.
bool pause_look();
