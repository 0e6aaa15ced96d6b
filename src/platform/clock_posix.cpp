// The monotonic clock and the sleep until a time on it.
#include <cerrno>
#include <ctime>

#include "platform/clock.h"

int64_t monotonic_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * NS_PER_S + t.tv_nsec;
}

// One sleep to an absolute deadline: a signal that wakes it early sleeps again to the same time.
void sleep_until_ns(int64_t due_ns) {
  timespec deadline{(time_t)(due_ns / NS_PER_S), (long)(due_ns % NS_PER_S)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
