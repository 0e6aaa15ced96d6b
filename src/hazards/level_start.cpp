// The hazards' part of a level start: the spikes placed from the grid, nothing in flight.
#include "hazards/hazards.h"
#include "world/world.h"

void hazards_level_start() {
  for (int c = 0; c < MAP_W; c++)
    for (int r = 0; r < MAP_H; r++)
      if (map[r * MAP_W + c] == T_SPIKE) place_spike(c, r);
  for (bullet_rec &b : bullet) b.active = 0;
  you_bullet.active = 0;
}
