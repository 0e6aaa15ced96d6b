// keyhop's window on Windows: its title; the class, the icon, a size of the player's choosing and the
// switch to fullscreen are the X11 desktop's alone so far, and the window keeps the size it opened at.
#include <allegro.h>

#include "platform/window.h"

void make_window_own() {}
void name_window(const std::string &title) { set_window_title(title.c_str()); }
void set_window_icon(const std::vector<window_icon> &, int) {}
void switch_fullscreen(bool, int) {}
bool window_fullscreen() { return false; }
void size_window(int) {}
void hide_pointer() {}
bool take_new_window_size(int &, int &) { return false; }
