// Drawing one frame into memory: the cached tile layer, the sprites, the status bar, the end screens and
// the pause card, in the datafile's pictures and the game's palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "platform/window.h"

struct BITMAP;

// Palette indices the game draws with.
constexpr int COL_BLACK = 0;       // the mask colour, the status strip, the background of text
constexpr int COL_END_SCREEN = 4;  // the end screens and the shot mark
constexpr int COL_STATUS_TEXT = 23;
constexpr int COL_BACKGROUND = 50;  // the play area where no tile shows; the end screens' text
constexpr int COL_SHOT = 250;
constexpr int COL_SHOT_HEAD = 255;  // the shot's point, white-hot at the front of its trail
// The selected row of the file selector's list: white on a blue bar.
constexpr int COL_SELECTED_TEXT = 15;
constexpr int COL_SELECTED_BAR = 49;

// The frame and everything drawn into it: palette indices, the size of the platform's picture.
constexpr int SCREEN_W_PX = PICTURE_W_PX;
constexpr int SCREEN_H_PX = PICTURE_H_PX;
constexpr int PLAY_H_PX = 192;  // the play area; the status bar takes the rows below
constexpr int LAYER_W_PX = 352;
constexpr int LAYER_H_PX = 232;
constexpr int LAYER_COLS = 22;
constexpr int LAYER_ROWS = 14;

extern BITMAP *buff;   // the frame, 320 x 200
extern BITMAP *buff2;  // the tile layer, 352 x 232

// One frame drawn and shown; with timer the level's time stands at the status bar's right end.
void draw_all(int cam_tile_x, int prev_cam_tile_x, int cam_tile_y, int prev_cam_tile_y, int cam_pixel_x,
              int cam_pixel_y, bool timer = false);
// Whether draw_all draws and shows the frame; on unless a tool that never looks at a picture turns it
// off before play begins, as the tile layer is not kept while off. The player's blink, which draw_all
// counts, goes on either way, so that play is the same.
void draw_pictures(bool on);
void draw_enemy(BITMAP *bmp, int kind, int facing, int x, int y);

// The sprite steps of draw_all, each drawing into buff relative to the view origin.
void draw_spikes(int view_x, int view_y);
void draw_enemies(int view_x, int view_y);
void draw_bullets(int view_x, int view_y);
void draw_shot(int view_x, int view_y);
void draw_status_bar();

// The end screen's picture in buff: the message and the keys that leave it.
void draw_end_screen(const char *message);

// The pause card over the playfield of bmp (a frame of SCREEN_W_PX x SCREEN_H_PX): PAUSED_CAPTION over
// the hint and, unless null, a third line, a black card with a gold frame so that the caption reads on
// any picture behind it.
constexpr const char *PAUSED_CAPTION = "PAUSED";
constexpr int PAUSE_PADDING_PX = 6;  // between the frame and the text, on every side
constexpr int PAUSE_BORDER_PX = 2;
constexpr int PAUSE_LINE_GAP_PX = 4;
constexpr int COL_PAUSE_BORDER = 20;  // the gold ramp, as the status bar's text
constexpr int COL_PAUSE_TITLE = 15;   // white
constexpr int COL_PAUSE_HINT = 23;
void draw_pause_caption(BITMAP *bmp, const std::string &hint, const char *third_line);

// The desktop icon, size x size palette indices row after row: the player's first walking frame enlarged
// by the largest whole number that fits and centred, COL_BLACK (the sprites' mask) around it. The
// installed icons and the window's own are drawn by it, at ICON_SIZES for the window.
std::vector<uint8_t> icon_pixels(const DATAFILE *d, int size);
constexpr int ICON_SIZES[] = {16, 32, 64, 128};

// A screen of settings over the playfield: a title, rows of a label and up to MENU_CELLS values, one
// value chosen, a line of news and a line of help. Drawn over the playfield of a frame in bmp; the status
// bar below is left as it is.
constexpr int MENU_CELLS = 2;
constexpr int MENU_ROWS_MAX = 16;
struct menu_row {
  std::string label;
  std::string cells[MENU_CELLS];  // an empty cell is not shown and cannot be chosen
};
struct menu_view {
  std::string title;
  std::string heads[MENU_CELLS];  // over the cells' columns, on a line before the first row that has two
  std::vector<menu_row> rows;
  int row = 0;
  int cell = 0;
  bool editing = false;  // the chosen value waits for a key or a button: drawn in the news line's colour
  std::string news;      // what the last change did, or what is awaited
  std::string help;
};
void draw_menu(BITMAP *bmp, const menu_view &view);
