// The window and its picture: opening the display, the enlargement, and the finished 320 x 200 picture
// of palette indices sent to the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BITMAP;

// The picture the game hands over: palette indices, one byte a pixel.
constexpr int PICTURE_DEPTH = 8;
constexpr int PICTURE_W_PX = 320;
constexpr int PICTURE_H_PX = 200;

// How the picture reaches the player: the library's own choice at 320 x 200, a window, or the whole
// desktop without changing the monitor's mode.
enum display_mode { DISPLAY_ORIGINAL, DISPLAY_WINDOW, DISPLAY_FULLSCREEN };
constexpr int SCALE_AUTO = 0;  // the largest integer scale that fits
constexpr int SCALE_MAX = 16;
// Room a window frame and a desktop's panels take around a window.
constexpr int WINDOW_ROOM_W = 40;
constexpr int WINDOW_ROOM_H = 100;

// The screen's size and where the 320 x 200 picture lies on it, enlarged by a whole number.
struct picture_rec {
  int screen_w;
  int screen_h;
  int scale;
  int x;
  int y;
};
// Until a display is opened the picture is the screen, unscaled.
extern picture_rec picture;

// The largest whole scale at which the picture fits w x h; never below 1.
int fit_scale(int w, int h);
// The largest whole scale of a window on this desktop, room for its frame and panels left; never below 1.
int largest_window_scale();
// The screen to open and the picture's place on it for a display mode and scale on a desktop of that size.
picture_rec plan_display(display_mode mode, int scale, int desktop_w, int desktop_h);
// Opens the graphics mode and sets picture; for a window or fullscreen that cannot be had, the one-line
// message that ends the program with status 1, else empty.
std::string open_display(display_mode mode, int scale);
// For the tools and the fuzz targets, which play without a window: a memory bitmap stands for the screen.
void open_memory_display();

// The picture position under a screen position, kept inside the picture.
int picture_x_at(int screen_x);
int picture_y_at(int screen_y);

// Puts a finished picture of PICTURE_W_PX x PICTURE_H_PX palette indices on the screen: the rows that
// changed since the last picture shown, coloured once into the screen's pixel format, then enlarged by
// the picture's scale.
void show_picture(BITMAP *bmp);
// The columns first .. last of a picture row that changed since the last picture shown; first > last for
// a row that did not.
struct row_span {
  int first;
  int last;
};
// Picture rows top .. bottom and columns left .. right, the part of a picture sent to the window at once.
struct picture_band {
  int top;
  int bottom;
  int left;
  int right;
};
constexpr int BANDS_MAX = 2;
// Bands that cover every changed span of a picture's PICTURE_H_PX rows with the fewest pixels, a second
// one only where it spares more than a row of the picture and more than a quarter of the pixels of one
// band; how many (none when nothing changed).
int plan_bands(const row_span *spans, picture_band *bands);
// How many requests the game has sent to the X server so far, counted by X itself; 0 without a window.
long x_requests_sent();
// The screen lost what it showed or is another one: the next picture is drawn whole, not only the rows
// that changed.
void show_whole_picture_next();

constexpr const char *WINDOW_TITLE = "keyhop";
// keyhop's own window on the desktop, once the display is open: the class "keyhop", "keyhop", and a size
// the player may change, from the picture's own up.
void make_window_own();
// The window's title.
void name_window(const std::string &title);
// The window's icon at several sizes: squares of palette indices in the palette in force, the index
// see_through transparent.
struct window_icon {
  int size;
  std::vector<uint8_t> pixels;  // size x size, row after row
};
void set_window_icon(const std::vector<window_icon> &icons, int see_through);
// Fullscreen asked of the window manager, or done by the game without one; back in a window it takes the
// size of window_scale (SCALE_AUTO: the largest that fits).
void switch_fullscreen(bool on, int window_scale);
// Whether the window is fullscreen now, by the game's asking or the window manager's own doing.
bool window_fullscreen();
// A window of the picture's size at scale (SCALE_AUTO: the largest that fits); nothing in fullscreen.
void size_window(int scale);
// No pointer over the window: the mouse is not used in play.
void hide_pointer();
// A new size of the managed window since the last call, as the window manager gave it; false when none.
bool take_new_window_size(int &w, int &h);
// The picture last handed to show_picture, without any caption over it; null before the first.
const BITMAP *last_picture();
// A line over the top of the picture for CAPTION_NS, shown at once; never part of last_picture.
constexpr int64_t CAPTION_NS = 1000000000;
void show_caption(const std::string &text);
// The caption's box drawn into a picture, in the picture's top left corner.
void draw_caption(BITMAP *bmp, const std::string &text);
// F12's pictures: last_picture at the window's enlargement and at its own 320 x 200 beside it, as
// stem.png and stem-320x200.png in folder, made and written in a thread of their own so that no frame
// waits for them, under the umask; the caption says so, and a file that cannot be written is told on
// standard error.
void save_screenshot(const std::string &folder, const std::string &stem);
// Once a frame, whatever the run shows: a window that has changed its size shows the last picture again,
// enlarged by the largest whole number that fits and centred on black.
void window_frame();
