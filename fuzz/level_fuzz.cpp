// Fuzz target, the deep one: a level file from arbitrary bytes, started and played for a bounded number
// of frames with keys taken from the input, every frame drawn. The input is a level_input (headless.h).
#include "headless.h"
#include "player/player.h"

static constexpr int FRAME_LIMIT = 150;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  level_input in = split_level_input(bytes, size);
  game_run &run = start_level_input(in);
  for (int frame = 0; frame < FRAME_LIMIT && run.phase() == PHASE_PLAY; frame++) {
    run.step();
    check_play_state(run.camera());
  }
  return 0;
}
