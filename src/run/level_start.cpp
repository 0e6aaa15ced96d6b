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

level_status start_level() {
  empty_spikes();
  if (std::strcmp(filename, END_MARKER) == 0) return LEVEL_END_MARKER;
  std::vector<std::string> places = level_places(filename);
  if (std::none_of(places.begin(), places.end(), [](const std::string &place) {
        return read_level_file(place.c_str(), enemy, sizeof(enemy));
      }))
    return LEVEL_MISSING;
  player_level_start();
  hazards_level_start();
  return LEVEL_READY;
}
