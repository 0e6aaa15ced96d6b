// The frame's wait: sleeping until the frame's time is up on the monotonic clock, at the assist speed.
#pragma once

#include <cstdint>

// The assist speed: the percentage of the game's pace, so that a frame lasts FRAME_MS * SPEED_FULL / speed.
// Only the wait changes: the rules, the replays and the checksums never see it.
constexpr int SPEED_MIN = 50;
constexpr int SPEED_FULL = 100;

// A frame's length at speed (SPEED_MIN .. SPEED_FULL), in nanoseconds.
int64_t frame_length_ns(int speed);
// Sleeps until frame_length_ns(speed) has passed since last_end_ns on the monotonic clock, then puts the
// time it woke into last_end_ns, so that no frame is ever shorter than that.
void wait_frame_end(int64_t &last_end_ns, int speed);
// Sleeps one frame's length, for the loops that only look at the keys: a paused or finished watch.
void rest_a_frame(int speed);
