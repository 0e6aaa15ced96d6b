// The sound system of Linux beneath the library's driver, kept quiet.
#include <alsa/asoundlib.h>

#include "platform/sound_system.h"

static void quiet(const char *, int, const char *, int, const char *, ...) {}

void quiet_sound_system() { snd_lib_error_set_handler(quiet); }
