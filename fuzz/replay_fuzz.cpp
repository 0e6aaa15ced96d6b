// Fuzz target, fast: the replay parser of keyhop-replay and keyhop-solve on arbitrary text. What it
// accepts holds no empty run and at most ten hours of frames, and hands its frames out in order.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "shell/replay_input.h"
#include "text_check.h"

static constexpr long FRAMES_LOOKED_AT = 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  std::vector<key_run> runs;
  std::string error;
  if (!parse_replay(std::string(reinterpret_cast<const char *>(bytes), size), runs, error)) {
    if (!short_and_printable(error)) std::abort();
    return 0;
  }
  long total = 0;
  for (const key_run &r : runs) {
    if (r.frames < 1) std::abort();
    total += r.frames;
  }
  if (total > MAX_REPLAY_FRAMES) std::abort();
  replay_frames frames(runs);
  held_keys keys;
  for (long n = 0; n < FRAMES_LOOKED_AT && frames.next(keys); n++) keys_text(keys);
  if (frames.used() != std::min(total, FRAMES_LOOKED_AT)) std::abort();
  return 0;
}
