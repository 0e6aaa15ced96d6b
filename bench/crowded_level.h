// The crowded level the benchmarks play and start: as many enemies and spikes as the arrays hold, every
// cell of the view a masked tile or a turret. Only the grid, the enemies and the tile codes are used, so
// that the level-start benchmark builds on older commits too.
#pragma once

#include "hazards/hazards.h"
#include "world/world.h"

// The crowd: as many of everything as the arrays hold, and the share of it in view.
constexpr int ENEMIES_IN_VIEW = 60;
constexpr int SPIKES_IN_VIEW = 30;
constexpr int START_COL = 50;
constexpr int START_ROW = 50;
constexpr int PATROL_SPAN = 48;  // pixels between an enemy's turn points

// The player stands on the start cell at world (800, 801); the camera settles on the view origin
// (600, 666), and these cells lie wholly in view.
constexpr int VIEW_COL = 38;
constexpr int VIEW_ROW = 42;
constexpr int SHOWN_COLS = 15;  // enemies and spikes stand in columns 39 .. 53

// Every cell holds a masked tile or a turret, in turn; the player's row is empty so that nothing there
// is taken or blocks, and no turret is level with the player, so that no turret fires and the cooldown
// stays at 0: the whole grid is scanned for turrets in every frame.
inline void crowded_grid() {
  static const int32_t masked[] = {T_TURRET_R, T_KEY1, T_DOOR1, T_TURRET_L, T_KEY2,
                                   T_DOOR2,    T_AMMO, T_KEY3,  T_DOOR3};
  constexpr int MASKED_KINDS = sizeof(masked) / sizeof(masked[0]);
  for (int row = 0; row < MAP_H; row++)
    for (int col = 0; col < MAP_W; col++) map[row * MAP_W + col] = masked[(row * MAP_W + col) % MASKED_KINDS];
  for (int col = 0; col < MAP_W; col++) {
    map[START_ROW * MAP_W + col] = T_EMPTY;
    map[(START_ROW + 1) * MAP_W + col] = T_WALL1;
  }
  map[START_ROW * MAP_W + START_COL] = T_START;
  // Spikes well above the player, where none can reach it: 30 in view, the rest at the top.
  int placed = 0;
  for (int col = VIEW_COL + 1; col <= VIEW_COL + SHOWN_COLS; col++)
    for (int row : {VIEW_ROW + 1, VIEW_ROW + 3}) map[row * MAP_W + col] = T_SPIKE, placed++;
  for (int col = 0; placed < SPIKE_COUNT; col++) map[2 * MAP_W + col] = T_SPIKE, placed++;
}

// Horizontal patrols away from the player's row: 60 in view, the rest in the rows at the top.
inline void crowded_enemies() {
  for (int i = 0; i < ENEMY_COUNT; i++) {
    enemy_rec &e = enemy[i];
    e = enemy_rec{};
    bool shown = i < ENEMIES_IN_VIEW;
    int col = shown ? VIEW_COL + 1 + i % SHOWN_COLS : i % MAP_W;
    int row = shown ? VIEW_ROW + 2 * (i / SHOWN_COLS) : 5 + i / MAP_W;
    e.x = col * TILE;
    e.y = row * TILE;
    e.move = MOVE_HORIZONTAL;
    e.x_turn1 = e.x - PATROL_SPAN / 2;
    e.x_turn2 = e.x + PATROL_SPAN / 2;
    e.alive = 1;
    e.kind = 1 + i % 3;
    e.dir = i % 2;
  }
}
