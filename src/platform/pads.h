// The desktop's gamepads through the library's joystick input.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// While no pad is found, or after the one found was unplugged, the devices are looked at again this often;
// a look costs well under a millisecond.
constexpr int PAD_RESCAN_S = 3;

// Whether the library's driver holds a pad whose device is no longer there, as its Linux driver does when a
// pad is pulled out; the Windows driver notices that itself.
bool pad_device_gone();

// Starts the library's joystick input at now_ns; with no pad it takes no time and says nothing.
void start_desktop_pads(int64_t now_ns);
// The first pad as the game reads it, looked for again when PAD_RESCAN_S have passed since the last look;
// false while there is none or it cannot be read.
bool read_desktop_pad(int64_t now_ns, pad_reading &reading);
