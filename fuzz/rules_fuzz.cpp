// Fuzz target, fast: a level file from arbitrary bytes played for 30 frames of the game's rules without
// drawing, with keys from the input. The input is a level_input (headless.h).
#include "headless.h"
#include "player/player.h"

static constexpr int FRAME_LIMIT = 30;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  level_input in = split_level_input(bytes, size);
  game_run &run = start_level_input(in);
  for (int frame = 0; frame < FRAME_LIMIT && you.health != 0 && you.level_done == 0; frame++) {
    hold_script_keys(in, frame);
    frame_rules(run.camera());
    check_play_state(run.camera());
  }
  return 0;
}
