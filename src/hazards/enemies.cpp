// The enemies of a level: their patrols and their removal by the player's shot.
#include "hazards/hazards.h"

enemy_rec enemy[ENEMY_COUNT];

// What clear_enemy writes into the position, first turn point and four reserved words.
static constexpr int32_t GONE = -1;

// One pixel along dir, then a turn when the new place is either turn point. Mended (M6): coordinates wrap
// at the ends of the 32-bit range, so an enemy walking away for ever never overflows.
static void patrol(int32_t &pos, int32_t &dir, int32_t turn1, int32_t turn2) {
  if (dir == DIR_FORWARD) pos = wrap_add(pos, 1);
  if (dir == DIR_BACK) pos = wrap_add(pos, -1);
  // Kept quirk (Q8): a dir other than 0 or 1 stands still and becomes 0 only when standing on a turn point.
  if (pos == turn2 || pos == turn1) dir = dir == DIR_BACK ? DIR_FORWARD : DIR_BACK;
}

void move_enemies() {
  for (enemy_rec &e : enemy) {
    if (e.alive != IN_PLAY) continue;
    if (e.move == MOVE_HORIZONTAL) patrol(e.x, e.dir, e.x_turn1, e.x_turn2);
    if (e.move == MOVE_VERTICAL) patrol(e.y, e.dir, e.y_turn1, e.y_turn2);
  }
}

void clear_enemy(int index) {
  enemy_rec &e = enemy[index];
  e.x = GONE;
  e.y = GONE;
  e.x_turn1 = GONE;
  e.reserved1 = GONE;
  e.reserved2 = GONE;
  e.reserved3 = GONE;
  e.reserved4 = GONE;
  e.alive = 0;
  e.kind = 0;
  e.dir = DIR_FORWARD;
}
