// The frame: the cached tile layer, the player's sprite over it, then the hazards and the status bar.
#include "render/draw.h"

#include <allegro.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "datafile/datafile.h"
#include "player/player.h"
#include "render/display.h"
#include "render/overlay.h"
#include "world/world.h"

BITMAP *buff;
BITMAP *buff2;

static constexpr int KEY_DROP = 4;     // keys hang 4 pixels below the top of their cell
static constexpr int BLINK_HIDE = 14;  // while hurt, the player hides when blink is above this

static BITMAP *object(int index) { return (BITMAP *)data[index].dat; }

enum tile_drawing { OPAQUE, MASKED, MIRRORED };
struct tile_image {
  int32_t code;
  int object;
  tile_drawing drawing;
  int drop;  // rows below the cell's top
};

// The tile codes that show an image in the layer; every other code leaves the background.
static constexpr tile_image TILE_IMAGES[] = {
    {T_WALL1, OBJ_WALL1, OPAQUE, 0},      {T_WALL2, OBJ_WALL2, OPAQUE, 0},
    {T_WALL3, OBJ_WALL3, OPAQUE, 0},      {T_EXIT, OBJ_EXIT, OPAQUE, 0},
    {T_TURRET_R, OBJ_TURRET, MASKED, 0},  {T_TURRET_L, OBJ_TURRET, MIRRORED, 0},
    {T_KEY1, OBJ_KEY1, MASKED, KEY_DROP}, {T_KEY2, OBJ_KEY2, MASKED, KEY_DROP},
    {T_KEY3, OBJ_KEY3, MASKED, KEY_DROP}, {T_DOOR1, OBJ_DOOR1, MASKED, 0},
    {T_DOOR2, OBJ_DOOR2, MASKED, 0},      {T_DOOR3, OBJ_DOOR3, MASKED, 0},
    {T_AMMO, OBJ_AMMO, MASKED, 0},
};
static constexpr int TILE_IMAGE_COUNT = sizeof(TILE_IMAGES) / sizeof(TILE_IMAGES[0]);
static constexpr int32_t HIGHEST_IMAGE_CODE = T_AMMO;
static constexpr int NO_IMAGE = -1;

static int image_of(int32_t code) {
  static const auto by_code = [] {
    std::array<int8_t, HIGHEST_IMAGE_CODE + 1> table;
    table.fill(NO_IMAGE);
    for (int i = 0; i < TILE_IMAGE_COUNT; i++) table[TILE_IMAGES[i].code] = (int8_t)i;
    return table;
  }();
  return code >= 0 && code <= HIGHEST_IMAGE_CODE ? by_code[code] : NO_IMAGE;
}

// A masked tile costs a pixel-by-pixel copy, and a mirrored one several times that. Each masked image
// is therefore made once, mirrored where it must be, and once more over the background, which a
// rebuild then copies plainly: the same pixels, since the layer is background wherever a cell is drawn,
// except under the lowest rows of a key hanging from the cell above.
struct prepared_tile {
  BITMAP *source;
  BITMAP *masked;
  BITMAP *over_background;
};
static prepared_tile prepared[TILE_IMAGE_COUNT];

static const prepared_tile &prepare(int index) {
  prepared_tile &p = prepared[index];
  BITMAP *source = object(TILE_IMAGES[index].object);
  if (p.source == source) return p;
  if (p.masked == nullptr) {
    p.masked = create_bitmap(TILE, TILE);
    p.over_background = create_bitmap(TILE, TILE);
  }
  clear_to_color(p.masked, COL_BLACK);
  if (TILE_IMAGES[index].drawing == MIRRORED)
    draw_sprite_h_flip(p.masked, source, 0, 0);
  else
    masked_blit(source, p.masked, 0, 0, 0, 0, TILE, TILE);
  clear_to_color(p.over_background, COL_BACKGROUND);
  draw_sprite(p.over_background, p.masked, 0, 0);
  p.source = source;
  return p;
}

static bool is_key(int32_t code) { return code >= T_KEY1 && code <= T_KEY3; }

// The layer and the tile images are memory bitmaps of one byte a pixel and the cells lie wholly inside
// the layer, so a tile's rows are copied directly: a fraction of the library's general blit for a
// 16 x 16 image, and the same pixels.
static_assert(LAYER_COLS * TILE <= LAYER_W_PX && LAYER_ROWS * TILE + KEY_DROP <= LAYER_H_PX);

static void copy_rows(const BITMAP *image, int first, int last, int x, int y) {
  for (int r = first; r < last; r++) std::memcpy(buff2->line[y + r] + x, image->line[r], TILE);
}

static void copy_rows_masked(const BITMAP *image, int rows, int x, int y) {
  for (int r = 0; r < rows; r++) {
    const uint8_t *from = image->line[r];
    uint8_t *to = buff2->line[y + r] + x;
    for (int c = 0; c < TILE; c++)
      if (from[c] != COL_BLACK) to[c] = from[c];
  }
}

static void draw_tile(int32_t code, int32_t code_above, int x, int y) {
  int index = image_of(code);
  if (index == NO_IMAGE) return;
  const tile_image &image = TILE_IMAGES[index];
  if (image.drawing == OPAQUE) {
    copy_rows(object(image.object), 0, TILE, x, y);
    return;
  }
  const prepared_tile &p = prepare(index);
  // A key hanging from the cell above reaches KEY_DROP rows into this cell, and shows through the
  // image's see-through pixels there; everywhere else the image lies over background.
  int shared = is_key(code_above) ? std::max(0, KEY_DROP - image.drop) : 0;
  copy_rows_masked(p.masked, shared, x, y + image.drop);
  copy_rows(p.over_background, shared, TILE, x, y + image.drop);
}

static bool pictures_drawn = true;

void draw_pictures(bool on) { pictures_drawn = on; }

// The layer starts one cell left of and above the view's tile offsets. Mended (M3): cells off the grid are
// not read from outside it; they stay background, in the layer's margin that never shows.
static void rebuild_layer(int cam_tile_x, int cam_tile_y) {
  clear_to_color(buff2, COL_BACKGROUND);
  redraw_flag = 0;
  for (int i = 0; i < LAYER_COLS; i++) {
    int32_t above = T_EMPTY;
    for (int j = 0; j < LAYER_ROWS; j++) {
      int32_t code = map_cell(cam_tile_x - 1 + i, cam_tile_y - 1 + j);
      draw_tile(code, above, TILE * i, TILE * j);
      above = code;
    }
  }
}

static void draw_player() {
  if (you.hurt_time > 0 && you.blink > BLINK_HIDE) return;
  BITMAP *image;
  if (you.anim_frame == 0)
    image = object(OBJ_PLAYER1);
  else if (you.anim_frame == 1)
    image = object(OBJ_PLAYER2);
  else
    return;
  if (you.facing == FACING_RIGHT)
    draw_sprite(buff, image, you.screen_x, you.screen_y);
  else if (you.facing == FACING_LEFT)
    draw_sprite_h_flip(buff, image, you.screen_x, you.screen_y);
}

void draw_all(int cam_tile_x, int prev_cam_tile_x, int cam_tile_y, int prev_cam_tile_y, int cam_pixel_x,
              int cam_pixel_y, bool timer) {
  you.blink--;
  if (you.blink < 0) you.blink = BLINK_TIME;
  if (!pictures_drawn) return;
  if (cam_tile_x != prev_cam_tile_x || cam_tile_y != prev_cam_tile_y || redraw_flag != 0)
    rebuild_layer(cam_tile_x, cam_tile_y);
  blit(buff2, buff, cam_pixel_x + TILE, cam_pixel_y + TILE, 0, 0, SCREEN_W_PX, PLAY_H_PX);
  int view_x = cam_tile_x * TILE + cam_pixel_x;
  int view_y = cam_tile_y * TILE + cam_pixel_y;
  draw_ghost(view_x, view_y);
  draw_player();
  draw_spikes(view_x, view_y);
  draw_enemies(view_x, view_y);
  draw_bullets(view_x, view_y);
  draw_shot(view_x, view_y);
  draw_status_bar();
  if (timer) draw_timer();
  draw_replay_mark();
  show_frame();
}
