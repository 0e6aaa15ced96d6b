// Drawing one frame: the cached tile layer, the sprites, the status bar, and the datafile's objects.
#pragma once

#include <allegro.h>

// Objects of the game's datafile, by index.
enum {
  OBJ_AMMO = 0,
  OBJ_WALL3 = 1,
  OBJ_DOOR2 = 2,
  OBJ_KEY2 = 3,
  OBJ_BULLET = 4,
  OBJ_WALL2 = 5,
  OBJ_ENEMY1 = 6,
  OBJ_ENEMY2 = 7,
  OBJ_ENEMY3 = 8,
  OBJ_UNUSED = 9,
  OBJ_EXIT = 10,
  OBJ_PALETTE = 11,
  OBJ_WALL1 = 12,
  OBJ_DOOR3 = 13,
  OBJ_KEY3 = 14,
  OBJ_PLAYER1 = 15,
  OBJ_PLAYER2 = 16,
  OBJ_SPIKE = 17,
  OBJ_DOOR1 = 18,
  OBJ_KEY1 = 19,
  OBJ_AMMO_ICON = 20,
  OBJ_TURRET = 21,
  OBJ_COUNT = 22
};

constexpr const char *DATAFILE_NAME = "tolvi2.dat";

// Palette indices the game draws with.
constexpr int COL_BLACK = 0;         // the mask colour, the status strip, the background of text
constexpr int COL_END_SCREEN = 4;    // the end screens and the shot mark
constexpr int COL_STATUS_TEXT = 23;
constexpr int COL_BACKGROUND = 50;   // the play area where no tile shows; the end screens' text
constexpr int COL_SHOT = 250;

constexpr int SCREEN_W_PX = 320;
constexpr int SCREEN_H_PX = 200;
constexpr int PLAY_H_PX = 192;  // the play area; the status bar takes the rows below
constexpr int LAYER_W_PX = 352;
constexpr int LAYER_H_PX = 232;
constexpr int LAYER_COLS = 22;
constexpr int LAYER_ROWS = 14;

extern DATAFILE *data;
extern BITMAP *buff;   // the frame, 320 x 200
extern BITMAP *buff2;  // the tile layer, 352 x 232

// load_datafile for the game's datafile: nullptr for a file that is missing, unreadable or cut short.
DATAFILE *load_game_datafile(const char *name);

// Empty when the loaded datafile has every object the game uses, with its kind and size; otherwise
// a one-line description of what is wrong.
const char *datafile_problem(const DATAFILE *d);

void draw_all(int cam_tile_x, int prev_cam_tile_x, int cam_tile_y, int prev_cam_tile_y, int cam_pixel_x,
              int cam_pixel_y);
void draw_enemy(BITMAP *bmp, int kind, int facing, int x, int y);

// The sprite steps of draw_all, each drawing into buff relative to the view origin.
void draw_spikes(int view_x, int view_y);
void draw_enemies(int view_x, int view_y);
void draw_bullets(int view_x, int view_y);
void draw_shot(int view_x, int view_y);
void draw_status_bar();

// Puts the finished frame on the screen.
void show_frame();
