// Fuzz target, fast: a level file from arbitrary bytes through the level loader and the first frame,
// drawn, which rebuilds the whole tile layer. The input is a level_input (headless.h).
#include "headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  level_input in = split_level_input(bytes, size);
  game_run &run = start_level_input(in);
  run.step();
  check_play_state(run.camera());
  return 0;
}
