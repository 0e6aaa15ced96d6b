// The frame's wait: sleeping until the frame's time is up on the monotonic clock.
#pragma once

#include <cstdint>

// Sleeps until FRAME_MS have passed since last_end_ns on the monotonic clock, then puts the time it woke
// into last_end_ns, so that no frame is ever shorter than FRAME_MS.
void wait_frame_end(int64_t &last_end_ns);
