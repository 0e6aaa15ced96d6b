// The pad pulled out on Linux: the library's driver keeps the device it opened, so the device files tell.
#include <allegro.h>

#include "platform/file_system.h"
#include "platform/pads.h"

// The joystick devices the library's Linux driver opens, in its order.
static const char *const PAD_DEVICES[] = {"/dev/input/js0", "/dev/js0"};

bool pad_device_gone() {
  if (joystick_driver == nullptr || joystick_driver->id != JOY_TYPE_LINUX_ANALOGUE) return false;
  for (const char *device : PAD_DEVICES)
    if (path_exists(device)) return false;
  return true;
}
