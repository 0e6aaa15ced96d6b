// The window and its picture: opening the display, the enlargement, and the finished 320 x 200 picture
// of palette indices sent to the window.
#pragma once

#include <string>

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
