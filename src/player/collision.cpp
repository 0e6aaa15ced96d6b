// The player's tile test: walls stop the candidate box, the exit, keys, ammunition and doors react to it.
#include <algorithm>

#include "player/player.h"
#include "world/events.h"
#include "world/world.h"

// The cells looked at: 20 x 16 from the camera's tile offsets, enough to hold the box wherever the
// camera lets the player stand.
static constexpr int WINDOW_COLS = 20;
static constexpr int WINDOW_ROWS = 16;

// A pickup ignores the outermost ring of its cell, so walking past it on the next cell does not take it.
static constexpr int TOUCH_INSET = 0;
static constexpr int INSIDE_INSET = 1;

static constexpr int BLOCKED = 1;
static constexpr int FREE = 0;

static bool in_span(int32_t pixel, int32_t first, int inset) {
  return pixel >= first + inset && pixel <= first + TILE - 1 - inset;
}

// The box is smaller than a cell both ways, so it meets a cell exactly when one of its corners does.
static bool box_meets(int col, int row, int inset) {
  const int32_t left = col * TILE;
  const int32_t top = row * TILE;
  const bool left_in = in_span(you.new_x, left, inset);
  const bool right_in = in_span(you.new_x + PLAYER_W - 1, left, inset);
  const bool top_in = in_span(you.new_y, top, inset);
  const bool bottom_in = in_span(you.new_y + PLAYER_H - 1, top, inset);
  return (left_in && top_in) || (right_in && top_in) || (right_in && bottom_in) || (left_in && bottom_in);
}

static void take_pickup(int32_t code) {
  switch (code) {
    case T_KEY1: you.key1 = 1; break;
    case T_KEY2: you.key2 = 1; break;
    case T_KEY3: you.key3 = 1; break;
    case T_AMMO:
      // Kept quirk (Q5): the count is 16-bit and wraps past 32767.
      you.ammo = static_cast<int16_t>(you.ammo + AMMO_PICKUP);
      break;
    default: break;
  }
  if (code >= T_KEY1 && code <= T_KEY3) note_event(EV_KEY);
  if (is_door(code)) note_event(EV_DOOR);
  if (code == T_AMMO) note_event(EV_AMMO);
}

static int16_t *door_key(int32_t code) {
  switch (code) {
    case T_DOOR1: return &you.key1;
    case T_DOOR2: return &you.key2;
    case T_DOOR3: return &you.key3;
    default: return nullptr;
  }
}

// Reactions happen while asking, so a candidate that ends up refused still takes, opens and flags
// whatever its scan met before the blocking cell.
int check_wall_hit(int first_col, int first_row) {
  // Only the cells under the box's corners can react, so the window is looked at there alone, in the
  // same order; the other cells of the window never did anything.
  const int col_from = std::max(first_col, cell_of(you.new_x));
  const int col_to = std::min(first_col + WINDOW_COLS - 1, cell_of(you.new_x + PLAYER_W - 1));
  const int row_from = std::max(first_row, cell_of(you.new_y));
  const int row_to = std::min(first_row + WINDOW_ROWS - 1, cell_of(you.new_y + PLAYER_H - 1));
  for (int col = col_from; col <= col_to; col++) {
    for (int row = row_from; row <= row_to; row++) {
      // Mended (M3): cells beyond the grid, such as the rows below it when the camera is at its lowest,
      // read as empty instead of from past the end of the grid, so a player who fell out keeps falling.
      const int32_t code = map_cell(col, row);
      const bool touched = box_meets(col, row, TOUCH_INSET);
      if (is_solid(code) && touched) return BLOCKED;
      if (code == T_EXIT && touched) {
        if (you.level_done == 0) note_event(EV_WON);
        you.level_done = 1;
      }
      const bool take = is_pickup(code) && box_meets(col, row, INSIDE_INSET);
      const bool try_door = is_door(code) && touched;
      if (!take && !try_door) continue;

      // Only a cell inside the grid holds anything that reacts.
      int32_t &cell = map[row * MAP_W + col];
      if (take) {
        // Kept quirk (Q6): the door codes lie in the pickup range, so a box already reaching inside a
        // door takes it like a pickup, key or no key.
        take_pickup(code);
        cell = T_EMPTY;
        redraw_flag = 1;
      }
      if (try_door) {
        int16_t *key_needed = door_key(cell);
        if (key_needed != nullptr && *key_needed != 0) {
          *key_needed = 0;
          cell = T_EMPTY;
          note_event(EV_DOOR);
        }
        if (is_door(cell)) return BLOCKED;
        redraw_flag = 1;
      }
    }
  }
  return FREE;
}
