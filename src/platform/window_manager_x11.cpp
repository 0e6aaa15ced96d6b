// keyhop's window as the desktop sees it: its class and title, its icon, a size the player chooses, the
// window manager's fullscreen, and the pointer hidden in play.
#include <allegro.h>
// After the library's header: its X resources.
#include <X11/Xatom.h>
#include <xalleg.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

// _NET_WM_STATE's actions, numbered as the desktop's window managers agree on them.
static constexpr long STATE_REMOVE = 0;
static constexpr long STATE_ADD = 1;
static constexpr long SOURCE_APPLICATION = 1;

// The managed window's size as the last ConfigureNotify gave it, packed as width << 32 | height, and
// whether the game has taken it; written by whichever thread looks at the window's events.
static std::atomic<uint64_t> told_size{0};
static std::atomic<bool> size_taken{true};
static std::atomic<bool> state_told{false};
static bool fullscreen_now;
static Cursor blank_cursor = None;
static void (*library_input)() = nullptr;

static Atom atom(const char *name) { return XInternAtom(_xwin.display, name, False); }

// The window's size and its fullscreen state come as events that the library passes over; they are
// taken out of the queue first. Called with the library's X lock held, from any thread.
static void take_window_events_first() {
  // The library's look begins by reading everything the server has sent, and would pass over a size that
  // came just now; so everything is read here first.
  XSync(_xwin.display, False);
  XEvent event;
  while (XCheckTypedWindowEvent(_xwin.display, _xwin.wm_window, ConfigureNotify, &event)) {
    told_size = (uint64_t)(uint32_t)event.xconfigure.width << 32 | (uint32_t)event.xconfigure.height;
    size_taken = false;
  }
  while (XCheckTypedWindowEvent(_xwin.display, _xwin.wm_window, PropertyNotify, &event))
    if (event.xproperty.atom == XInternAtom(_xwin.display, "_NET_WM_STATE", True)) state_told = true;
  if (library_input != nullptr)
    library_input();
  else
    _xwin_private_handle_input();
}

bool take_new_window_size(int &w, int &h) {
  if (size_taken.exchange(true)) return false;
  uint64_t size = told_size;
  w = (int)(size >> 32);
  h = (int)(size & 0xffffffffu);
  return w > 0 && h > 0;
}

// A window manager on the desktop, which answers for the fullscreen state; without one the game sizes
// its window itself.
static bool window_manager_present() {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char *data = nullptr;
  Window root = DefaultRootWindow(_xwin.display);
  bool present = XGetWindowProperty(_xwin.display, root, atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
                 count == 1;
  if (data != nullptr) XFree(data);
  return present;
}

// Whether the window manager has the window fullscreen now; asked only when it said the state changed.
static bool wm_says_fullscreen() {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char *data = nullptr;
  bool on = false;
  if (XGetWindowProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &left, &data) == Success &&
      data != nullptr) {
    Atom full = atom("_NET_WM_STATE_FULLSCREEN");
    for (unsigned long i = 0; i < count; i++) on = on || ((Atom *)data)[i] == full;
  }
  if (data != nullptr) XFree(data);
  return on;
}

void make_window_own() {
  if (_xwin.display == nullptr || _xwin.wm_window == None) return;
  XLOCK();
  // The library names only its inner window; the desktop looks at the one it manages.
  char name[] = "keyhop";
  XClassHint hint{name, name};
  XSetClassHint(_xwin.display, _xwin.wm_window, &hint);
  XSetClassHint(_xwin.display, _xwin.window, &hint);
  // The library fixes the window's size; the player may make it any size from the picture's own up, the
  // picture then enlarged by the largest whole number that fits.
  XSizeHints *hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = PMinSize;
    hints->min_width = PICTURE_W_PX;
    hints->min_height = PICTURE_H_PX;
    XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
    XFree(hints);
  }
  if (_xwin_input_handler != take_window_events_first) {
    library_input = _xwin_input_handler;
    _xwin_input_handler = take_window_events_first;
  }
  XUNLOCK();
}

void name_window(const std::string &title) { set_window_title(title.c_str()); }

void set_window_icon(const std::vector<window_icon> &icons, int see_through) {
  if (_xwin.display == nullptr || _xwin.wm_window == None) return;
  PALETTE palette;
  get_palette(palette);
  // Each icon as its width, its height and its pixels as ARGB, each in a long, as X takes 32-bit data.
  std::vector<long> data;
  for (const window_icon &icon : icons) {
    data.push_back(icon.size);
    data.push_back(icon.size);
    for (uint8_t index : icon.pixels) {
      const RGB &c = palette[index];
      uint32_t argb = index == see_through
                          ? 0
                          : 0xff000000u | (uint32_t)_rgb_scale_6[c.r] << 16 |
                                (uint32_t)_rgb_scale_6[c.g] << 8 | (uint32_t)_rgb_scale_6[c.b];
      data.push_back((long)argb);
    }
  }
  XLOCK();
  XChangeProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char *)data.data(), (int)data.size());
  XFlush(_xwin.display);
  XUNLOCK();
}

bool window_fullscreen() {
  if (state_told.exchange(false) && _xwin.display != nullptr) {
    XLOCK();
    fullscreen_now = wm_says_fullscreen();
    XUNLOCK();
  }
  return fullscreen_now;
}

void switch_fullscreen(bool on, int window_scale) {
  if (_xwin.display == nullptr || _xwin.wm_window == None) return;
  int desktop_w = 0, desktop_h = 0;
  if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) desktop_w = desktop_h = 0;
  XLOCK();
  if (window_manager_present()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _xwin.wm_window;
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? STATE_ADD : STATE_REMOVE;
    event.xclient.data.l[1] = (long)atom("_NET_WM_STATE_FULLSCREEN");
    event.xclient.data.l[3] = SOURCE_APPLICATION;
    XSendEvent(_xwin.display, DefaultRootWindow(_xwin.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else if (on && desktop_w > 0) {
    XMoveResizeWindow(_xwin.display, _xwin.wm_window, 0, 0, desktop_w, desktop_h);
  }
  // Back from fullscreen the window takes the size of its scale, whatever size it had before.
  if (!on) {
    int scale = window_scale != SCALE_AUTO ? window_scale : largest_window_scale();
    XResizeWindow(_xwin.display, _xwin.wm_window, PICTURE_W_PX * scale, PICTURE_H_PX * scale);
  }
  XFlush(_xwin.display);
  XUNLOCK();
  fullscreen_now = on;
}

void size_window(int scale) {
  if (_xwin.display == nullptr || _xwin.wm_window == None || fullscreen_now) return;
  if (scale == SCALE_AUTO) scale = largest_window_scale();
  XLOCK();
  XResizeWindow(_xwin.display, _xwin.wm_window, PICTURE_W_PX * scale, PICTURE_H_PX * scale);
  XFlush(_xwin.display);
  XUNLOCK();
}

void hide_pointer() {
  if (_xwin.display == nullptr || _xwin.window == None) return;
  XLOCK();
  if (blank_cursor == None) {
    static const char nothing[1] = {0};
    Pixmap blank = XCreateBitmapFromData(_xwin.display, _xwin.window, nothing, 1, 1);
    XColor black{};
    blank_cursor = XCreatePixmapCursor(_xwin.display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(_xwin.display, blank);
  }
  XDefineCursor(_xwin.display, _xwin.window, blank_cursor);
  XFlush(_xwin.display);
  XUNLOCK();
}
