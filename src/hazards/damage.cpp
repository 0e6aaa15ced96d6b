// Contact damage from enemies and spikes, the shot's test against enemies, and invulnerability.
#include "hazards/hazards.h"
#include "player/player.h"
#include "world/events.h"
#include "world/world.h"

// Mended (M6): all box arithmetic is done in 64 bits, since enemy positions come from the level file as they
// stand and overflowed near the ends of the 32-bit range.
static bool touches_enemy(const enemy_rec &e) {
  int64_t dx = (int64_t)you.x - e.x;
  int64_t dy = (int64_t)you.y - e.y;
  return dx > -ENEMY_W && dx < ENEMY_W && dy > -ENEMY_H && dy < ENEMY_H;
}

static bool shot_inside(const enemy_rec &e) {
  int64_t x = you_bullet.x;
  int64_t y = you_bullet.y;
  return x >= e.x && x < (int64_t)e.x + ENEMY_W && y >= e.y && y < (int64_t)e.y + ENEMY_H;
}

static void shot_test(int index) {
  if (you_bullet.active == 0) return;
  if (!shot_inside(enemy[index])) return;
  clear_enemy(index);
  you_bullet.active = 0;
  note_event(EV_ENEMY_HIT);
}

// How far below the sunk tip each test reaches, in rows, as the game has always had them.
static constexpr int TOP_REACH = SPIKE_HIDDEN - 1;
static constexpr int LEFT_FOOT_REACH = SPIKE_HIDDEN - 2;
// The bottom-edge test starts at the box's fifth column.
static constexpr int EDGE_SKIP = 4;

static bool within(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

// The five point tests of the player's box against a spike's columns. Kept quirk (Q9): they leave gaps, so
// a player whose box wholly spans the spike (dx = -1) is hurt only while its bottom row is no lower than the
// tip.
static bool spike_hurts(const spike_rec &s) {
  int64_t left = you.x, right = left + PLAYER_W - 1;
  int64_t top = you.y, bottom = top + PLAYER_H - 1;
  int64_t sx = s.x, sy = s.y, h = s.height;
  int64_t sx_end = sx + SPIKE_W - 1;
  bool cols_left = within(left, sx, sx_end);
  bool cols_right = within(right, sx, sx_end);
  if (cols_left && within(top, sy, sy + h + TOP_REACH)) return true;
  if (cols_right && within(top, sy, sy + h + TOP_REACH)) return true;
  if (cols_right && within(bottom, sy, sy + h)) return true;
  if (cols_left && within(bottom, sy, sy + h + LEFT_FOOT_REACH)) return true;
  return left + EDGE_SKIP <= sx_end && right >= sx && within(bottom, sy, sy + h);
}

void check_enemy_hit() {
  bool hit = false;
  for (int i = 0; i < ENEMY_COUNT; i++) {
    if (enemy[i].alive != IN_PLAY) continue;
    if (you.hurt_time == 0 && touches_enemy(enemy[i])) hit = true;
    // After the contact test, so that an enemy shot in this frame still hurts in it.
    shot_test(i);
  }
  if (you.hurt_time == 0) {
    for (const spike_rec &s : spike)
      if (s.height >= 0 && s.height < SPIKE_HIDDEN && spike_hurts(s)) hit = true;
  }
  if (hit) hurt_player();
}

void hurt_player() {
  you.health--;
  you.hurt_time = HURT_TIME;
  note_event(EV_HURT);
  if (you.health == 0) note_event(EV_LOST);
}
