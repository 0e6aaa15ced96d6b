// The monotonic clock that the frame wait, the frame log and the pad's rescans share.
#pragma once

#include <cstdint>

constexpr int64_t NS_PER_US = 1000;
constexpr int64_t NS_PER_MS = 1000000;
constexpr int64_t NS_PER_S = 1000000000;

// Nanoseconds on the monotonic clock.
int64_t monotonic_ns();
