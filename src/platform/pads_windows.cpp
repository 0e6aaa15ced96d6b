// The pad pulled out on Windows: the library's driver notices it itself.
#include "platform/pads.h"

bool pad_device_gone() { return false; }
