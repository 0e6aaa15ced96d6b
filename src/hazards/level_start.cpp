// The hazards' part of a level start: nothing in flight.
#include "hazards/hazards.h"

void hazards_level_start() {
  for (bullet_rec &b : bullet) b.active = 0;
  you_bullet.active = 0;
}
