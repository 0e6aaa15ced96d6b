// The platform in use: the null platform until the program picks the desktop.
#include "platform/platform.h"

#include "platform/null_platform.h"

static platform *current;

platform &the_platform() {
  static null_platform headless;
  return current != nullptr ? *current : headless;
}

void use_platform(platform &chosen) { current = &chosen; }
