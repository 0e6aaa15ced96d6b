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

// The rows of tiles level with the player, top first: those with the box's top or the row under the box
// (as the game has always tested it) strictly inside them; two rows, or one when the box's top is a
// tile's top. The player's y has no bound, hence 64 bits.
static int level_rows(int rows[2]) {
  int count = 0;
  for (int64_t edge : {(int64_t)you.y, (int64_t)you.y + PLAYER_H}) {
    int64_t row = edge >= 0 ? edge / TILE : -((-edge + TILE - 1) / TILE);
    if (edge == row * TILE || row < 0 || row >= MAP_H) continue;
    rows[count++] = (int)row;
  }
  return count;
}

// The two turret codes lie side by side, so one unsigned comparison tells a turret, and a look without
// a stop lets the compiler test several cells at once: most rows hold no turret.
static_assert(T_TURRET_L == T_TURRET_R + 1);
static bool row_has_turret(int row) {
  const int32_t *cells = &map[row * MAP_W];
  uint32_t any = 0;
  for (int col = 0; col < MAP_W; col++) any |= (uint32_t)cells[col] - (uint32_t)T_TURRET_R < 2u ? 1u : 0u;
  return any != 0;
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
  int all_rows[2], rows[2];
  int level_count = 0;
  for (int i = 0, n = level_rows(all_rows); i < n; i++)
    if (row_has_turret(all_rows[i])) rows[level_count++] = all_rows[i];
  if (level_count == 0) return;
  for (int col = 0; col < MAP_W; col++) {
    for (int i = 0; i < level_count; i++) {
      int row = rows[i];
      int32_t code = map_cell(col, row);
      if (!is_turret(code)) continue;
      int left = col * TILE;
      int top = row * TILE;
      // Kept quirk (Q11): the player is seen at any distance and through walls.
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

// Kept quirk (Q10): a bullet hurts one column right of and one row below the player's box as well.
static bool in_damage_box(const bullet_rec &b) {
  return b.x >= you.x && b.x <= (int64_t)you.x + PLAYER_W && b.y >= you.y && b.y <= (int64_t)you.y + PLAYER_H;
}

static void move_enemy_bullets() {
  for (bullet_rec &b : bullet) {
    if (b.active != IN_PLAY) continue;
    // Mended (M4): a bullet leaving the grid frees its slot instead of flying on for the rest of the level.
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
  // Mended (M4): a shot leaving the grid ends there, so the player can fire again.
  if (!step_in_grid(you_bullet.x, you_bullet.y, you_bullet.dir, SHOT_SPEED) ||
      is_solid(map_cell(cell_of(you_bullet.x), cell_of(you_bullet.y))))
    you_bullet.active = 0;
}

void move_bullets() {
  move_enemy_bullets();
  move_shot();
}
