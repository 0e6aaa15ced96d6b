// Fuzz target, fast: the replay parser of keyhop-replay and keyhop-solve on arbitrary text. What it
// accepts holds no empty run and at most ten hours of frames, and hands its frames out in order. The same
// text as a recording's result block and as a ghost: a refusal is a short printable message, a result
// block taken holds the game's fields in order, and a ghost taken holds at most ten hours of frames.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "shell/replay_input.h"
#include "text_check.h"

static constexpr long FRAMES_LOOKED_AT = 64;

// The text as the runner reads a recording's result block and a ghost.
static void check_block_and_ghost(const std::string &text) {
  std::vector<result_field> fields;
  std::string fault = read_result_block(text, fields);
  if (!fault.empty() && !short_and_printable(fault)) std::abort();
  std::vector<result_field> game_writes = result_fields(run_result{});
  if (fault.empty() && !fields.empty()) {
    if (fields.size() != game_writes.size()) std::abort();
    for (size_t i = 0; i < fields.size(); i++)
      if (fields[i].name != game_writes[i].name) std::abort();
    std::string difference = first_difference(fields, run_result{});
    if (!difference.empty() && !short_and_printable(difference)) std::abort();
  }
  ghost_track ghost;
  std::string why = parse_ghost(text, MAX_GHOST_FRAMES, ghost);
  if (!why.empty()) {
    if (!short_and_printable(why)) std::abort();
    return;
  }
  if (ghost.frames() > MAX_GHOST_FRAMES) std::abort();
  ghost_rec g;
  if (!ghost.empty() && (!ghost.at(1, g) || !ghost.at(ghost.frames(), g) || ghost.at(ghost.frames() + 1, g)))
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  std::vector<key_run> runs;
  std::string error;
  std::string text(reinterpret_cast<const char *>(bytes), size);
  check_block_and_ghost(text);
  if (!parse_replay(text, runs, error)) {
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
