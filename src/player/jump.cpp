// The player's vertical motion: starting and ending a jump, rising, falling and landing.
#include "player/player.h"
#include "world/events.h"
#include "world/world.h"

static constexpr int STEP = 1;  // pixels up or down per frame; there is no acceleration

// Every step is a candidate put to check_wall_hit, so landing, head bumps, doors underfoot and
// pickups overhead all come from the tile test. Each step asks twice and the accept once more; a
// repeated test of the same candidate gives the same answer and takes nothing new.
void jump(int first_col, int first_row) {
  // Kept quirk (Q12): on_ground is not reset by a level start, so a level can begin with a jump from the
  // start position even in mid-air, and the very first level begins falling.
  if (you.on_ground == 1 && held(ACT_JUMP)) {
    you.jumping = 1;
    you.jump_height = 0;
    you.on_ground = 0;
    note_event(EV_JUMP);
  }
  if (!held(ACT_JUMP)) you.jumping = 0;
  if (you.jump_height <= -JUMP_LIMIT) you.jumping = 0;

  you.new_y = you.y;
  if (you.jumping == 1) {
    you.new_y -= STEP;
    if (check_wall_hit(first_col, first_row) == 0) {
      you.y -= STEP;
      you.jump_height -= STEP;
    }
    if (check_wall_hit(first_col, first_row) != 0) you.jumping = 0;
  }

  // A rise ended in this frame already falls in it. Kept quirk (Q7): after a head bump the fall tests the
  // player's own place, steps down and the accept below puts it back, so the player rests for that
  // frame while jump_height counts the pixel.
  if (you.jumping == 0) {
    you.new_y += STEP;
    if (check_wall_hit(first_col, first_row) == 0) {
      you.y += STEP;
      you.jump_height += STEP;
      you.on_ground = 0;
    }
    if (check_wall_hit(first_col, first_row) != 0) you.on_ground = 1;
  }

  if (check_wall_hit(first_col, first_row) == 0) you.y = you.new_y;
}
