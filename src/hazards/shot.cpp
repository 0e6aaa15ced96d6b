// The player's shot and its launch.
#include "hazards/hazards.h"
#include "player/player.h"
#include "world/events.h"
#include "world/world.h"

shot_rec you_bullet;

// Where a shot starts: two columns past the player's right column, or on its left column, at the
// height of the player's middle.
static constexpr int SHOT_START_RIGHT = PLAYER_W + 1;
static constexpr int SHOT_HEIGHT = 6;

void you_shoot() {
  if (you_bullet.active != 0 || you.shot_delay != 0) return;
  you.ammo--;
  if (you.facing == FACING_RIGHT) {
    you_bullet.active = 1;
    you_bullet.dir = DIR_FORWARD;
    you_bullet.y = wrap_add(you.y, SHOT_HEIGHT);
    you_bullet.x = wrap_add(you.x, SHOT_START_RIGHT);
  }
  if (you.facing == FACING_LEFT) {
    you_bullet.active = 1;
    you_bullet.dir = DIR_BACK;
    you_bullet.y = wrap_add(you.y, SHOT_HEIGHT);
    you_bullet.x = you.x;
  }
  you.shot_delay = SHOT_DELAY;
  note_event(EV_SHOT);
}
