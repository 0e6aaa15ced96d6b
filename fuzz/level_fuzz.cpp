// Fuzz target, the deep one: a level file from arbitrary bytes, started and played for a bounded number
// of frames with keys taken from the input, every frame drawn. The input is a level_input (headless.h).
#include "headless.h"
#include "player/player.h"

static constexpr int FRAME_LIMIT = 150;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  level_input in = split_level_input(bytes, size);
  camera_rec cam;
  start_level_input(in, cam);
  for (int frame = 0; frame < FRAME_LIMIT && you.health != 0 && you.level_done == 0; frame++) {
    hold_script_keys(in, frame);
    play_frame(cam);
    check_play_state(cam);
  }
  return 0;
}
