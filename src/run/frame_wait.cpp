// The frame's wait: one sleep on the platform's clock until the frame's deadline; the null platform's
// returns at once.
#include "run/frame_wait.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "run/game_loop.h"

int64_t frame_length_ns(int speed) { return (int64_t)FRAME_MS * NS_PER_MS * SPEED_FULL / speed; }

// Mended (M19): the frame sleeps out its time instead of keeping a processor busy, and without the library's
// millisecond timer, which woke the game a thousand times a second to count it.
void wait_frame_end(int64_t &last_end_ns, int speed) {
  platform &clock = the_platform();
  clock.sleep_until_ns(last_end_ns + frame_length_ns(speed));
  last_end_ns = clock.now_ns();
}

void rest_a_frame(int speed) {
  int64_t now = the_platform().now_ns();
  wait_frame_end(now, speed);
}
