// Patrolling enemies, spikes, contact damage, turrets with their bullets, and the player's shot.
#pragma once

#include <cstdint>

// An enemy, the same 64 bytes in memory and in the level file's enemy block.
struct enemy_rec {
  int32_t x;
  int32_t y;
  int32_t move;  // 1 horizontal patrol, 2 vertical, anything else stands still
  int32_t x_turn1;
  int32_t x_turn2;
  int32_t y_turn1;
  int32_t y_turn2;
  int32_t reserved1;
  int32_t reserved2;
  int32_t reserved3;
  int32_t reserved4;
  int32_t reserved5;
  int32_t alive;  // exactly 1: in play
  int32_t kind;   // sprite 1 to 3
  int32_t dir;    // 1 towards increasing coordinate, 0 towards decreasing
  int32_t reserved6;
};
static_assert(sizeof(enemy_rec) == 64, "an enemy record is 64 bytes in the level file");

constexpr int ENEMY_COUNT = 300;
extern enemy_rec enemy[ENEMY_COUNT];
static_assert(sizeof(enemy) == 19200, "the enemy block of a level file is 19,200 bytes");

constexpr int32_t MOVE_HORIZONTAL = 1;
constexpr int32_t MOVE_VERTICAL = 2;
constexpr int ENEMY_W = 10;  // contact box; the sprite is 16 x 16
constexpr int ENEMY_H = 15;

struct bullet_rec {
  int32_t x;
  int32_t y;
  int32_t active;  // exactly 1: in flight
  int32_t dir;     // 1 right, 0 left
};
constexpr int BULLET_COUNT = 20;
extern bullet_rec bullet[BULLET_COUNT];

struct shot_rec {
  int32_t x;
  int32_t y;
  int32_t active;  // non-zero: in flight
  int32_t dir;     // 1 right, 0 left
};
extern shot_rec you_bullet;

struct spike_rec {
  int32_t x;       // the spike's left column: its tile's column * 16 + 4
  int32_t y;       // the top of its tile
  int32_t height;  // pixels sunk: 0 raised .. 40 lowest; negative for an empty slot
  int32_t dir;     // 1 rising, 0 sinking
};
constexpr int SPIKE_COUNT = 100;
extern spike_rec spike[SPIKE_COUNT];

// Flips on every call of move_spikes; lives for the whole run.
extern int16_t spike_toggle;

constexpr int SPIKE_W = 8;
constexpr int SPIKE_LOW = 40;     // the lowest a spike sinks
constexpr int SPIKE_HIDDEN = 16;  // from this height on nothing shows and nothing hurts
constexpr int SPIKE_INSET = 4;    // the spike stands 4 pixels into its tile
constexpr int FIRE_DELAY = 200;   // frames between turret launches
constexpr int SHOT_DELAY = 50;    // frames between the player's shots
constexpr int SHOT_SPEED = 2;

// The one value of alive (enemies) and active (enemy bullets) that means in play.
constexpr int32_t IN_PLAY = 1;
// dir of enemies, bullets and the shot.
constexpr int32_t DIR_FORWARD = 1;  // towards increasing coordinate: right, or down for a vertical patrol
constexpr int32_t DIR_BACK = 0;
// dir of a spike.
constexpr int32_t SPIKE_RISING = 1;
constexpr int32_t SPIKE_SINKING = 0;

// a + b wrapped to 32 bits, so that values taken from a level file as they stand never overflow.
inline int32_t wrap_add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

void move_enemies();
void clear_enemy(int index);
void move_spikes();
// Empties every spike slot (x, y and height -1; dir kept).
void empty_spikes();
// Gives the next free spike slot to the spike tile at (col, row), with its two random draws.
void place_spike(int col, int row);
// The hazards' part of a level start, once the level file is read, the player placed and the spikes given
// their slots: no bullet and no shot is in flight.
void hazards_level_start();
void check_enemy_hit();
// The hit rule of bullets, enemies and spikes: a point of health and HURT_TIME frames of invulnerability.
void hurt_player();
void enemy_shoot();
void move_bullets();
void you_shoot();
