// The monotonic clock and the sleep until a time on it, on Windows.
#include <windows.h>

#include <algorithm>

#include "platform/clock.h"

static int64_t counts_per_s() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (int64_t)f.QuadPart;
  }();
  return frequency;
}

int64_t monotonic_ns() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  int64_t f = counts_per_s();
  // In two parts, so that the product cannot overflow after a long uptime.
  return now.QuadPart / f * NS_PER_S + now.QuadPart % f * NS_PER_S / f;
}

// The system's timer ticks every 15.6 ms unless a program asks for finer ones, which would stretch an
// 11 ms frame to 15 or 16; the game asks for 1 ms ticks while it sleeps.
static void ask_for_fine_ticks() {
  static const bool asked = [] { return timeBeginPeriod(1) == TIMERR_NOERROR; }();
  (void)asked;
}

// Sleeps in whole milliseconds, then gives up the rest of the processor's turn until the time is there:
// a tick of the system's timer may come up to a millisecond late.
void sleep_until_ns(int64_t due_ns) {
  ask_for_fine_ticks();
  for (;;) {
    int64_t left = due_ns - monotonic_ns();
    if (left <= 0) return;
    Sleep(left > NS_PER_MS ? (DWORD)std::max<int64_t>(1, left / NS_PER_MS - 1) : 0);
  }
}
