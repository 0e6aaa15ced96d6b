// Fuzz target, fast: a level file from arbitrary bytes through the level loader and the first frame,
// drawn, which rebuilds the whole tile layer. The input is a level_input (headless.h).
#include "headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  level_input in = split_level_input(bytes, size);
  camera_rec cam;
  start_level_input(in, cam);
  hold_script_keys(in, 0);
  play_frame(cam);
  check_play_state(cam);
  return 0;
}
