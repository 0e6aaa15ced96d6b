// Turrets and their bullets, and the flight of both the bullets and the player's shot.
#include "hazards/hazards.h"
#include "player/player.h"
#include "world/events.h"
#include "world/world.h"

bullet_rec bullet[BULLET_COUNT];

// Where a launched bullet starts within its turret's tile.
static constexpr int MUZZLE_RIGHT = 11;
static constexpr int MUZZLE_LEFT = 3;
static constexpr int MUZZLE_HEIGHT = 6;

// The player's box shares a row of pixels with the tile row starting at top. The player's y has no
// bound, hence 64 bits.
static bool level_with(int64_t top) {
  int64_t y = you.y;
  int64_t below = y + PLAYER_H;  // the row under the box, as the game has always tested it
  return (top < y && y < top + TILE) || (top < below && below < top + TILE);
}

// The play area shows 20 x 12 cells from the view origin, which lies as far up and left of the player
// as the player's screen position says.
static constexpr int VIEW_W = 20 * TILE;
static constexpr int VIEW_H = 12 * TILE;

static bool turret_in_view(int left, int top) {
  int64_t view_x = (int64_t)you.x - you.screen_x;
  int64_t view_y = (int64_t)you.y - you.screen_y;
  return left + TILE > view_x && left < view_x + VIEW_W && top + TILE > view_y && top < view_y + VIEW_H;
}

// The lowest free slot takes the bullet; with none free the turret stays silent and the shared
// cooldown is not started.
static void launch(int32_t dir, int32_t x, int32_t y, int left, int top) {
  for (bullet_rec &b : bullet) {
    if (b.active == IN_PLAY) continue;
    b.active = IN_PLAY;
    b.dir = dir;
    b.y = y;
    b.x = x;
    you.fire_delay = FIRE_DELAY;
    if (turret_in_view(left, top)) note_event(EV_TURRET);
    return;
  }
}

void enemy_shoot() {
  // Only rows level with the player can fire, so the grid is scanned in those rows alone; column by
  // column, top to bottom, the same turrets launch in the same order as in a scan of every cell.
  int level_rows[MAP_H];
  int level_count = 0;
  for (int row = 0; row < MAP_H; row++)
    if (level_with(row * TILE)) level_rows[level_count++] = row;
  for (int col = 0; col < MAP_W; col++) {
    for (int i = 0; i < level_count; i++) {
      int row = level_rows[i];
      int32_t code = map_cell(col, row);
      if (!is_turret(code)) continue;
      int left = col * TILE;
      int top = row * TILE;
      // Kept quirk: the player is seen at any distance and through walls.
      if (you.x >= left && code == T_TURRET_R)
        launch(DIR_FORWARD, left + MUZZLE_RIGHT, top + MUZZLE_HEIGHT, left, top);
      if ((int64_t)you.x + PLAYER_W <= left + TILE && code == T_TURRET_L)
        launch(DIR_BACK, left + MUZZLE_LEFT, top + MUZZLE_HEIGHT, left, top);
    }
  }
}

// Moves a point along x by dir; a point that has left the grid is reported, not looked up.
static bool step_in_grid(int32_t &x, int32_t y, int32_t dir, int speed) {
  if (dir == DIR_FORWARD) x = wrap_add(x, speed);
  if (dir == DIR_BACK) x = wrap_add(x, -speed);
  return in_grid(cell_of(x), cell_of(y));
}

// Kept quirk: a bullet hurts one column right of and one row below the player's box as well.
static bool in_damage_box(const bullet_rec &b) {
  return b.x >= you.x && b.x <= (int64_t)you.x + PLAYER_W && b.y >= you.y && b.y <= (int64_t)you.y + PLAYER_H;
}

static void move_enemy_bullets() {
  for (bullet_rec &b : bullet) {
    if (b.active != IN_PLAY) continue;
    // Mended: a bullet leaving the grid frees its slot instead of flying on for the rest of the level.
    if (!step_in_grid(b.x, b.y, b.dir, 1) || stops_bullet(map_cell(cell_of(b.x), cell_of(b.y)))) {
      b.active = 0;
      continue;
    }
    // The bullet flies on after a hit; the invulnerability it starts outlasts its passage.
    if (you.hurt_time == 0 && in_damage_box(b)) hurt_player();
  }
}

static void move_shot() {
  if (you_bullet.active == 0) return;
  // Mended: a shot leaving the grid ends there, so the player can fire again.
  if (!step_in_grid(you_bullet.x, you_bullet.y, you_bullet.dir, SHOT_SPEED) ||
      is_solid(map_cell(cell_of(you_bullet.x), cell_of(you_bullet.y))))
    you_bullet.active = 0;
}

void move_bullets() {
  move_enemy_bullets();
  move_shot();
}
