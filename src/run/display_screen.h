// The game's own screen for a run: the display, its pace, its sounds and the frame log.
#pragma once

#include <cstdint>

#include "run/config.h"
#include "run/run.h"

// Paced at the configuration's speed, and looking at its keys and buttons, as they stand at each frame.
class display_screen : public run_screen {
 public:
  explicit display_screen(const game_config &config) : config_(config) {}
  // The window's events are the game's own from the first frame of play to the end of the run, its end
  // screens included; after it the library takes them again, for the dialogs.
  ~display_screen() override;
  void opening_done() override;
  void level_starts(bool first) override;
  void play_begins() override;
  void sounds(uint32_t events) override;
  void frame_end() override;
  void look_wait() override;

 protected:
  const game_config &config_;

 private:
  int64_t last_end_ns_ = 0;
};
