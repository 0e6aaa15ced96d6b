// The monotonic clock that the frame wait, the frame log and the pad's rescans share, and the sleep
// until a time on it.
#pragma once

#include <cstdint>

constexpr int64_t NS_PER_US = 1000;
constexpr int64_t NS_PER_MS = 1000000;
constexpr int64_t NS_PER_S = 1000000000;

// Nanoseconds on the monotonic clock.
int64_t monotonic_ns();
// Sleeps until due_ns on the monotonic clock; at once when that time has passed.
void sleep_until_ns(int64_t due_ns);
