// The game's own screen for a run: the display, its pace, its sounds and the frame log.
#pragma once

#include <cstdint>

#include "run/run.h"

class display_screen : public run_screen {
 public:
  void opening_done() override;
  void level_starts(bool first) override;
  void play_begins() override;
  void play_ends() override;
  void sounds(uint32_t events) override;
  void frame_end() override;
  void look_wait() override;

 private:
  int64_t last_end_ns_ = 0;
};
