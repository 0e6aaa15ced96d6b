// The monotonic clock.
#include "input/clock.h"

#include <ctime>

int64_t monotonic_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Seconds scaled to nanoseconds plus the remainder: 2 s and 5 ns give 2000000005.
  return (int64_t)t.tv_sec * NS_PER_S + t.tv_nsec;
}
