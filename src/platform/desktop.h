// What differs between the desktops beneath the window, for window.cpp and window_events.cpp: X11 on
// Linux (window_x11.cpp), Windows (window_windows.cpp).
#pragma once

#include <cstdint>

#include "platform/window.h"

// The library's graphics driver for a display mode: a window on X11 for both, since a window the
// desktop's size is fullscreen there; on Windows the library's fullscreen driver for fullscreen.
int display_driver(display_mode mode);

// The window's own image, where the desktop gives one that the picture reaches in fewer requests than
// through the library's screen (X11's; none on Windows). Opened once the window is open at the picture's
// scale, when the library's screen of that colour depth has the window's own pixel format.
void open_window_image(int depth);
// The image at a new size, image_w x image_h, for a window of window_w x window_h, which the drawing
// window is made to fill, black; false, with the old image kept, where there is none or no new one.
bool refit_window_image(int image_w, int image_h, int window_w, int window_h);
// Whether the image serves now (the library may draw a pointer of its own into its screen), and its line
// y of the enlarged picture.
bool window_image_serves();
uint8_t *window_image_line(int y);
// The bands of the image onto the window, in one go.
void send_window_bands(const picture_band *bands, int count);

// Whether the game may take the window's events itself, once a frame; then the library's own looks at
// the window rest until they resume. A look at the window's events, the keyboard's reaching the
// library's low-level callback.
bool game_may_take_events();
void rest_library_looks();
void resume_library_looks();
void look_at_window();
