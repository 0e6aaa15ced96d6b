// Bringing the whole game back to its state at program start.
#include "run/reset.h"

#include <cstring>

#include "hazards/hazards.h"
#include "input/input.h"
#include "player/player.h"
#include "render/overlay.h"
#include "run/campaign.h"
#include "run/frame_wait.h"
#include "run/game_loop.h"
#include "run/pause.h"
#include "run/progress.h"
#include "world/events.h"
#include "world/world.h"

void reset_play() {
  std::memset(map, 0, sizeof(map));
  redraw_flag = 0;
  frame_events = 0;
  std::memset(filename, 0, sizeof(filename));
  you = player_rec{};
  std::memset(enemy, 0, sizeof(enemy));
  std::memset(bullet, 0, sizeof(bullet));
  you_bullet = shot_rec{};
  std::memset(spike, 0, sizeof(spike));
  spike_toggle = 0;
  single_or_multi = MODE_UNKNOWN;
  if (levels != nullptr) std::fclose(levels);
  levels = nullptr;
  actions = actions_rec{};
  campaign_path.clear();
  campaign_position = 0;
  forget_progress();
  pause_level_start();
  // The rules' generator as it is before anything draws from it.
  seed_random(1);
}

void reset_run() {
  reset_play();
  window_closed = 0;
  focus_lost = 0;
  quit_signal = 0;
  display_lost = 0;
  std::memset(device_held, 0, sizeof(device_held));
  // What the last run drew over the frame: its play frames, its ghost, the replay mark.
  overlay = overlay_rec{};
  pause_card_offers_options(true);
}
