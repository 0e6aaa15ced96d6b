// A recorded input: which of the game's keys are held in each frame, read from run-length text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player.h"
#include "run/game_loop.h"
#include "run/run.h"
#include "shell/recording.h"

// One line of a replay: the keys held for a number of frames in a row.
struct key_run {
  long frames;
  held_keys keys;
};

// The text has one run per line, "COUNT KEYS", where KEYS is '.' for none or the actions' letters of
// ACTION_FACTS; '#' starts a comment. The runs
// are kept as they are written, never expanded, and together hold at most MAX_REPLAY_FRAMES frames.
// On failure returns false with error as "LINE:COLUMN: message".
bool parse_replay(const std::string &text, std::vector<key_run> &runs, std::string &error);

// The frames of a list of runs, one after the other.
class replay_frames {
 public:
  explicit replay_frames(std::vector<key_run> runs);
  // The keys of the next frame; false when the runs are used up.
  bool next(held_keys &keys);
  // The keys of the last frame handed out, none before the first.
  held_keys last() const { return last_; }
  long used() const { return used_; }

 private:
  std::vector<key_run> runs_;
  size_t run_ = 0;
  long used_in_run_ = 0;
  long used_ = 0;
  held_keys last_ = 0;
};

// A run's actions from a replay's frames, one after the other; runs out with them.
class replay_source : public action_source {
 public:
  explicit replay_source(replay_frames &frames) : frames_(frames) {}
  bool next(uint32_t &held) override {
    held_keys keys;
    if (!frames_.next(keys)) return false;
    held = keys;
    return true;
  }

 private:
  replay_frames &frames_;
};
