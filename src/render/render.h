// Drawing one frame: the cached tile layer, the sprites, the status bar, and the datafile's objects.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/files.h"
#include "platform/dialogs.h"
#include "platform/window.h"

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

// An enemy's kind picks its picture: kinds 1 to ENEMY_KINDS have one, any other is never drawn.
constexpr int ENEMY_KINDS = OBJ_ENEMY3 - OBJ_ENEMY1 + 1;

constexpr const char *DATAFILE_NAME = "tolvi2.dat";
// How the message for a datafile that cannot be found begins.
constexpr const char *DATAFILE_MISSING = "Cannot find datafile";

// Sizes of the datafile's images: tiles, keys, doors, enemies and the turret are squares of IMAGE_PX.
constexpr int IMAGE_PX = 16;
constexpr int SPIKE_IMAGE_W = 8;
constexpr int SPIKE_IMAGE_H = 16;
constexpr int AMMO_ICON_PX = 7;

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

extern DATAFILE *data;
extern BITMAP *buff;   // the frame, 320 x 200
extern BITMAP *buff2;  // the tile layer, 352 x 232

// The game's datafile, loaded only when every object in the file, used or not, is one the library can
// load safely and the game can draw: 8-bit bitmaps of the sizes the game draws, a palette of 256
// colours, plain data. Otherwise nullptr, and *problem is one line without a newline: "Cannot find
// datafile "NAME"" for a file that is missing, not a regular file or not a datafile, or NAME and what
// is wrong, naming the object. The game and every tool load the datafile through this.
DATAFILE *load_game_datafile(const char *name, const char **problem);

// A datafile read once through the bounded reader: its bytes sealed in memory, where the library's
// loader opens them, and the same bytes as the library unpacks them, at most max_bytes + 1 of them, for
// the checks. status is READ_TOO_LARGE when the file or its unpacked bytes are larger than max_bytes,
// READ_FAILED when the library cannot read them, the reader's status otherwise.
struct datafile_image {
  read_status status = READ_MISSING;
  std::string unpacked;
  std::unique_ptr<sealed_bytes> sealed;
};
datafile_image read_datafile_image(const char *name, size_t max_bytes);

// The library's objects loaded from the image's own bytes, whatever has become of the file since.
DATAFILE *load_datafile_image(const datafile_image &image);

// What is wrong with one object of a datafile, whose chunk is b[at, at + size); empty when nothing is.
using object_check = std::string (*)(uint32_t type, const std::string &b, size_t at, uint32_t size);

// The objects of a datafile's unpacked bytes from at, after its mark: a count, then each object: any
// properties (type, size, text), then its type and a chunk (its length, its unpacked length, its bytes),
// each given to check. Empty when every object the count promises is there whole and passes; otherwise
// one line, naming the object.
std::string datafile_objects_problem(const std::string &b, size_t at, const object_check &check);

// Empty when the loaded datafile has every object the game uses, with its kind and size; otherwise
// a one-line description of what is wrong, starting with name.
const char *datafile_problem(const DATAFILE *d, const char *name = DATAFILE_NAME);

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

// The level's time as the timer shows it: play frames at TIME_MS_PER_FRAME, in seconds with hundredths.
constexpr int TIME_MS_PER_FRAME = 11;
std::string time_text(long play_frames);
// Where the best run's figure stood at a play frame, in world pixels, and how it was drawn.
struct ghost_rec {
  int32_t x;
  int32_t y;
  int32_t facing;
  int32_t anim_frame;
};
// A best run's figure kept as runs of play frames that move alike, each run what one line of its text says,
// and looked up by play frame: a track takes what its runs take, however many frames they hold.
struct ghost_run {
  long first;      // the run's first play frame, from 1
  long count;      // its frames, 1 or more
  int32_t x, y;    // the figure at the first frame
  int64_t dx, dy;  // its move at every frame of the run, from the frame before
  int32_t facing, anim_frame;
};
class ghost_track {
 public:
  // count frames, each moved by dx, dy from the frame before (from 0, 0 before the first): false, adding
  // nothing, when a position would leave 32 bits or count is under 1.
  bool add(long count, int64_t dx, int64_t dy, int32_t facing, int32_t anim_frame);
  // One frame where the figure stands at g, joined to the last run when it moves alike.
  void push(const ghost_rec &g);
  // The figure at a play frame, from 1; false before the first and past the last.
  bool at(long frame, ghost_rec &g) const;
  long frames() const { return frames_; }
  bool empty() const { return frames_ == 0; }
  void clear() { *this = ghost_track(); }
  const std::vector<ghost_run> &runs() const { return runs_; }

 private:
  std::vector<ghost_run> runs_;
  long frames_ = 0;
  int32_t last_x_ = 0, last_y_ = 0;
};

// What is drawn beside the game's own pictures, set before each frame; nothing unless asked for, so
// that every pixel is the game's own.
struct overlay_rec {
  long play_frames = 0;  // the frames played since the level began, this one included
  // The best run's figure at each of its play frames; none, or a run shorter than this one, shows none.
  const ghost_track *ghost = nullptr;
  bool replay_mark = false;  // a replay is being watched
};
extern overlay_rec overlay;
// The time at the status bar's right end; drawn after the bar when the timer is asked for.
void draw_timer();
// The ghost at the frame's play frame, see-through, before the player and the hazards, when asked for.
void draw_ghost(int view_x, int view_y);
// The times under the winning screen's message, drawn over the screen in buff when the timer is asked
// for: the level's time, then the best time kept before this run (none when best_frames is negative), or
// that this run is the new best. An assisted best, set below full speed, says so; a best under the level's
// par, the time of the solver's winning run, is marked, and the par follows when the level has one.
struct win_times_rec {
  long play_frames;
  long best_frames;
  bool new_best;
  bool assisted;
  long par_frames = -1;  // the solver's winning run of the level; -1 when it has none
};
void draw_win_times(const win_times_rec &times);
// A small "REPLAY" at the picture's top left corner, when a replay is being watched.
void draw_replay_mark();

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

// Puts the finished frame on the screen: coloured once at 320 x 200 into the screen's pixel format,
// then enlarged by the picture's scale.
void show_frame();
// The frame and the tile layer, where they are not made yet.
void make_frame_bitmaps();
// For the tools and the fuzz targets, which play without a window: the frame, the tile layer and a
// memory bitmap standing for the screen.
void open_memory_screen();
