// The sound system of Windows beneath the library's driver, which says nothing of its own.
#include "platform/sound_system.h"

void quiet_sound_system() {}
