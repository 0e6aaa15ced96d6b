// Fuzz target, fast: the game's settings file from arbitrary bytes, read as the game reads it at start.
// Whatever the file holds, every setting comes out as one the game can use.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless.h"
#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  static bool quiet = false;
  if (!quiet) {
    // The messages about bad values go to standard output, one a bad line; the fuzzer needs none.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    quiet = true;
  }
  start_headless();
  static const std::string path = scratch_dir() + "/keyhop.cfg";
  write_bytes(path, bytes, size);
  game_config s = read_settings(path);
  bool display_ok =
      s.display == DISPLAY_ORIGINAL || s.display == DISPLAY_WINDOW || s.display == DISPLAY_FULLSCREEN;
  bool scale_ok = s.scale == SCALE_AUTO || (s.scale >= 1 && s.scale <= SCALE_MAX);
  bool keys_ok = true;
  for (int k : s.keys) keys_ok = keys_ok && k > 0 && k < KEY_MAX;
  if (!display_ok || !scale_ok || !keys_ok) std::abort();
  return 0;
}
