// The frame's wait: one sleep on the monotonic clock until the frame's deadline.
#include "run/frame_wait.h"

#include <cerrno>
#include <ctime>

#include "input/clock.h"
#include "run/game_loop.h"

// Mended: the frame sleeps out its time instead of keeping a processor busy, and without the library's
// millisecond timer, which woke the game a thousand times a second to count it.
void wait_frame_end(int64_t &last_end_ns) {
  int64_t due = last_end_ns + FRAME_MS * NS_PER_MS;
  timespec deadline{(time_t)(due / NS_PER_S), (long)(due % NS_PER_S)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
  last_end_ns = monotonic_ns();
}
