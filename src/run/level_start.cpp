// Starting a level: the world reads the level file, then the player and the hazards take their places.
#include "run/level_start.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "player/player.h"
#include "run/campaign.h"
#include "world/world.h"

// One scan of the grid, column by column and top to bottom, as the level start has always read it: the
// last start cell is the player's, and the spikes take their slots, and their random numbers, in this
// order.
static void place_from_grid() {
  int start_col = NO_START, start_row = NO_START;
  for (int c = 0; c < MAP_W; c++)
    for (int r = 0; r < MAP_H; r++) {
      const int32_t code = map[r * MAP_W + c];
      if (code == T_START) {
        start_col = c;
        start_row = r;
      } else if (code == T_SPIKE) {
        place_spike(c, r);
      }
    }
  player_level_start(start_col, start_row);
}

level_status start_level() {
  empty_spikes();
  if (std::strcmp(filename, END_MARKER) == 0) return LEVEL_END_MARKER;
  // The name as it stands first; only when it is not there are the other places made and looked in.
  if (!read_level_file(filename, enemy, sizeof(enemy))) {
    std::vector<std::string> places = level_places(filename);
    if (std::none_of(places.begin() + 1, places.end(), [](const std::string &place) {
          return read_level_file(place.c_str(), enemy, sizeof(enemy));
        }))
      return LEVEL_MISSING;
  }
  place_from_grid();
  hazards_level_start();
  return LEVEL_READY;
}
