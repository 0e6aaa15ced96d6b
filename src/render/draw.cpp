// The frame: the cached tile layer, the player's sprite over it, then the hazards and the status bar.
#include <allegro.h>

#include "player/player.h"
#include "render/render.h"
#include "world/world.h"

DATAFILE *data;
BITMAP *buff;
BITMAP *buff2;

static constexpr int KEY_DROP = 4;     // keys hang 4 pixels below the top of their cell
static constexpr int BLINK_HIDE = 14;  // while hurt, the player hides when blink is above this

static BITMAP *object(int index) { return (BITMAP *)data[index].dat; }

// Mirroring while drawing costs several times a plain masked copy, and a rebuild draws every left
// turret in view, so the mirrored turret is made once for each turret image the datafile holds.
static BITMAP *turret_left() {
  static BITMAP *source = nullptr;
  static BITMAP *mirrored = nullptr;
  BITMAP *turret = object(OBJ_TURRET);
  if (turret != source || mirrored == nullptr || mirrored->w != turret->w || mirrored->h != turret->h) {
    if (mirrored != nullptr) destroy_bitmap(mirrored);
    mirrored = create_bitmap(turret->w, turret->h);
    clear_to_color(mirrored, COL_BLACK);
    draw_sprite_h_flip(mirrored, turret, 0, 0);
    source = turret;
  }
  return mirrored;
}

enum tile_drawing { OPAQUE, MASKED, MIRRORED };
struct tile_image {
  int object;
  tile_drawing drawing;
  int drop;  // rows below the cell's top
};

// The image a tile code shows in the layer; codes without one leave the background.
static bool image_of(int32_t code, tile_image &image) {
  switch (code) {
    case T_WALL1: image = {OBJ_WALL1, OPAQUE, 0}; return true;
    case T_WALL2: image = {OBJ_WALL2, OPAQUE, 0}; return true;
    case T_WALL3: image = {OBJ_WALL3, OPAQUE, 0}; return true;
    case T_EXIT: image = {OBJ_EXIT, OPAQUE, 0}; return true;
    case T_TURRET_R: image = {OBJ_TURRET, MASKED, 0}; return true;
    case T_TURRET_L: image = {OBJ_TURRET, MIRRORED, 0}; return true;
    case T_KEY1: image = {OBJ_KEY1, MASKED, KEY_DROP}; return true;
    case T_KEY2: image = {OBJ_KEY2, MASKED, KEY_DROP}; return true;
    case T_KEY3: image = {OBJ_KEY3, MASKED, KEY_DROP}; return true;
    case T_DOOR1: image = {OBJ_DOOR1, MASKED, 0}; return true;
    case T_DOOR2: image = {OBJ_DOOR2, MASKED, 0}; return true;
    case T_DOOR3: image = {OBJ_DOOR3, MASKED, 0}; return true;
    case T_AMMO: image = {OBJ_AMMO, MASKED, 0}; return true;
    default: return false;
  }
}

static void draw_tile(int32_t code, int x, int y) {
  tile_image image;
  if (!image_of(code, image)) return;
  switch (image.drawing) {
    case OPAQUE: blit(object(image.object), buff2, 0, 0, x, y, TILE, TILE); break;
    case MASKED: masked_blit(object(image.object), buff2, 0, 0, x, y + image.drop, TILE, TILE); break;
    case MIRRORED: draw_sprite(buff2, turret_left(), x, y); break;
  }
}

// The layer starts one cell left of and above the view's tile offsets; cells off the grid stay background.
static void rebuild_layer(int cam_tile_x, int cam_tile_y) {
  clear_to_color(buff2, COL_BACKGROUND);
  redraw_flag = 0;
  for (int i = 0; i < LAYER_COLS; i++)
    for (int j = 0; j < LAYER_ROWS; j++)
      draw_tile(map_cell(cam_tile_x - 1 + i, cam_tile_y - 1 + j), TILE * i, TILE * j);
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
              int cam_pixel_y) {
  you.blink--;
  if (you.blink < 0) you.blink = BLINK_TIME;
  if (cam_tile_x != prev_cam_tile_x || cam_tile_y != prev_cam_tile_y || redraw_flag != 0)
    rebuild_layer(cam_tile_x, cam_tile_y);
  blit(buff2, buff, cam_pixel_x + TILE, cam_pixel_y + TILE, 0, 0, SCREEN_W_PX, PLAY_H_PX);
  draw_player();
  int view_x = cam_tile_x * TILE + cam_pixel_x;
  int view_y = cam_tile_y * TILE + cam_pixel_y;
  draw_spikes(view_x, view_y);
  draw_enemies(view_x, view_y);
  draw_bullets(view_x, view_y);
  draw_shot(view_x, view_y);
  draw_status_bar();
  show_frame();
}
