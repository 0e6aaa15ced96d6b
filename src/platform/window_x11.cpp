// The window's own image on X11: shared memory the server reads the picture from, and the changed
// bands of each picture sent to the window in a request each.
#include <allegro.h>
// After the library's header: its X resources.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xalleg.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop.h"
#include "platform/window_events.h"

// On X11 a window the desktop's size is fullscreen without a change of the monitor's mode or a grabbed
// keyboard.
int display_driver(display_mode) { return GFX_AUTODETECT_WINDOWED; }

// The image the changed parts of a frame reach the window from, in one request or two, in the window's
// pixel format: the library's own, which its screen's lines are, while the picture fits it; the window's
// own image of the picture's size once the window has grown past the library's. Without either (an 8-bit
// screen, a format the library converts, a pointer the library draws into its screen, no X at all) the
// picture goes through the library's screen, which sends every changed line on its own.
static XImage *window_image;
// Whether window_image is the library's, where the picture lies at its place on the screen: the one
// picture buffer of the window then, which the library's own redrawing of the window shows.
static bool library_image;
static XShmSegmentInfo window_shm;
static bool window_shm_attached;
static void (*library_redrawer)(int, int, int, int);
static bool attach_failed;

static int note_attach_failure(Display *, XErrorEvent *) {
  attach_failed = true;
  return 0;
}

// Shared memory where the server offers it and takes it (a remote server refuses), else a plain image.
static XImage *create_window_image(int w, int h) {
  Display *d = _xwin.display;
  if (XShmQueryExtension(d)) {
    XImage *image = XShmCreateImage(d, _xwin.visual, _xwin.window_depth, ZPixmap, nullptr, &window_shm, w, h);
    if (image != nullptr) {
      window_shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * h, IPC_CREAT | 0600);
      void *at = window_shm.shmid < 0 ? (void *)-1 : shmat(window_shm.shmid, nullptr, 0);
      if (at != (void *)-1) {
        window_shm.shmaddr = image->data = (char *)at;
        window_shm.readOnly = False;
        attach_failed = false;
        XSync(d, False);
        int (*old_handler)(Display *, XErrorEvent *) = XSetErrorHandler(note_attach_failure);
        XShmAttach(d, &window_shm);
        XSync(d, False);
        XSetErrorHandler(old_handler);
        // Marked for removal now, the segment goes once both sides have let go of it.
        shmctl(window_shm.shmid, IPC_RMID, nullptr);
        if (!attach_failed) {
          window_shm_attached = true;
          return image;
        }
        shmdt(at);
      } else if (window_shm.shmid >= 0) {
        shmctl(window_shm.shmid, IPC_RMID, nullptr);
      }
      image->data = nullptr;
      XDestroyImage(image);
    }
  }
  XImage *image = XCreateImage(d, _xwin.visual, _xwin.window_depth, ZPixmap, 0, nullptr, w, h, 32, 0);
  if (image == nullptr) return nullptr;
  // Black until the first picture: the server may ask for a part of the window before one was drawn,
  // as shared memory is from the start.
  image->data = (char *)std::calloc((size_t)image->bytes_per_line, (size_t)h);
  if (image->data == nullptr) {
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

// A band of the window image onto the window.
static void put_window_band(const picture_band &band) {
  int scale = picture.scale;
  int left = band.left * scale, top = band.top * scale;
  int w = (band.right - band.left + 1) * scale, h = (band.bottom - band.top + 1) * scale;
  int from_x = library_image ? picture.x + left : left, from_y = library_image ? picture.y + top : top;
  if (library_image ? _xwin.use_shm != 0 : window_shm_attached)
    XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, window_image, from_x, from_y, picture.x + left,
                 picture.y + top, w, h, False);
  else
    XPutImage(_xwin.display, _xwin.window, _xwin.gc, window_image, from_x, from_y, picture.x + left,
              picture.y + top, w, h);
}

// The server asks for a part of the window again: the library draws its screen there, which holds the
// borders, and the picture goes over it. Called with the library's X lock held.
static void redraw_window(int x, int y, int w, int h) {
  library_redrawer(x, y, w, h);
  int scale = picture.scale;
  int first = std::max(0, (y - picture.y) / scale);
  int last = std::min(PICTURE_H_PX - 1, (y + h - 1 - picture.y) / scale);
  if (window_image != nullptr && x < picture.x + PICTURE_W_PX * scale && x + w > picture.x && first <= last &&
      y + h > picture.y) {
    put_window_band({first, last, 0, PICTURE_W_PX - 1});
    XFlush(_xwin.display);
  }
}

// Once the window is open: its image when the library's screen has the window's own pixel format.
void open_window_image(int depth) {
  if (_xwin.display == nullptr || _xwin.window == None || depth == PICTURE_DEPTH || !_xwin.matching_formats)
    return;
  XImage *library = _xwin.ximage;
  if (library != nullptr && library->bits_per_pixel == 8 * ((depth + 7) / 8) &&
      library->width >= picture.screen_w && library->height >= picture.screen_h) {
    window_image = library;
    library_image = true;
    return;
  }
  XLOCK();
  XImage *image = create_window_image(PICTURE_W_PX * picture.scale, PICTURE_H_PX * picture.scale);
  if (image != nullptr && image->bits_per_pixel == 8 * ((depth + 7) / 8)) {
    window_image = image;
    library_redrawer = _xwin_window_redrawer;
    _xwin_window_redrawer = redraw_window;
  } else if (image != nullptr) {
    if (window_shm_attached) {
      XShmDetach(_xwin.display, &window_shm);
      shmdt(window_shm.shmaddr);
      image->data = nullptr;
      window_shm_attached = false;
    }
    XDestroyImage(image);
  }
  XUNLOCK();
}

// The library's image, its bytes and how many.
static char *library_image_bytes() { return _xwin.ximage->data; }
static size_t library_image_size() { return (size_t)_xwin.ximage->bytes_per_line * _xwin.ximage->height; }

// Lets go of the window image, its shared memory with it.
static void drop_window_image() {
  if (library_image) {
    window_image = nullptr;
    library_image = false;
    return;
  }
  if (window_shm_attached) {
    XShmDetach(_xwin.display, &window_shm);
    shmdt(window_shm.shmaddr);
    window_image->data = nullptr;
    window_shm_attached = false;
  }
  XDestroyImage(window_image);
  window_image = nullptr;
}

bool refit_window_image(int image_w, int image_h, int window_w, int window_h) {
  if (window_image == nullptr) return false;
  XLOCK();
  int bits = window_image->bits_per_pixel;
  int old_w = window_image->width, old_h = window_image->height;
  bool was_library = library_image;
  drop_window_image();
  XImage *image = create_window_image(image_w, image_h);
  bool fits = image != nullptr && image->bits_per_pixel == bits;
  if (!fits) {
    // The old size again, so that the picture still has its way to the window.
    if (image != nullptr) {
      window_image = image;
      drop_window_image();
    }
    image = was_library ? _xwin.ximage : create_window_image(old_w, old_h);
    library_image = was_library;
  }
  window_image = image;
  if (fits && was_library) {
    // The picture leaves the library's image, which the library's redrawing shows around the window's
    // own: black again there, and the picture drawn over it.
    std::fill_n(library_image_bytes(), library_image_size(), (char)0);
    library_redrawer = _xwin_window_redrawer;
    _xwin_window_redrawer = redraw_window;
  }
  if (fits) {
    XResizeWindow(_xwin.display, _xwin.window, window_w, window_h);
    XClearWindow(_xwin.display, _xwin.window);
  }
  XUNLOCK();
  return fits;
}

long x_requests_sent() { return _xwin.display != nullptr ? (long)NextRequest(_xwin.display) : 0; }

// The window image serves while the library draws no pointer of its own into its screen.
bool window_image_serves() {
  return window_image != nullptr && (_mouse_screen == nullptr || (gfx_capabilities & GFX_HW_CURSOR) != 0);
}

uint8_t *window_image_line(int y) {
  if (library_image)
    return (uint8_t *)window_image->data + (size_t)(picture.y + y) * window_image->bytes_per_line +
           (size_t)picture.x * (window_image->bits_per_pixel / 8);
  return (uint8_t *)window_image->data + (size_t)y * window_image->bytes_per_line;
}

void send_window_bands(const picture_band *bands, int count) {
  XLOCK();
  for (int b = 0; b < count; b++) put_window_band(bands[b]);
  XFlush(_xwin.display);
  XUNLOCK();
}

// The game takes the window's events where there is an X window and the library's background thread to
// rest, but not while the library's sound plays: its mixing runs on that thread.
bool game_may_take_events() {
  bool sound_playing = digi_driver != nullptr && digi_driver->id != DIGI_NONE;
  return _xwin.display != nullptr && _unix_bg_man != nullptr && !sound_playing;
}

void rest_library_looks() { DISABLE(); }
void resume_library_looks() { ENABLE(); }

// The library's look at the window begins with a round trip to the server; a look at what has come in
// costs none, and most frames bring nothing.
void look_at_window() {
  XLOCK();
  bool any = XEventsQueued(_xwin.display, QueuedAfterFlush) > 0;
  XUNLOCK();
  if (any) _xwin_handle_input();
}

// Both run in whichever thread met the loss, possibly the library's own holding its locks: they only note
// it. X's own handlers print a line of their own and end the program right there.
static int note_display_lost(Display *) {
  display_lost = 1;
  return 0;
}
// X locks the display for the thread that met the loss, for good, as it expects that thread to end the
// program; it is given back here so that every other thread's next call fails at once too.
static void go_on_without_display(Display *x, void *) {
  display_lost = 1;
  XUnlockDisplay(x);
}

// Mended (M52): the X server ending (a logout, a crash, a dropped remote connection) ended the program
// inside the library's call that met it; the library's exit then waited on a lock its input thread held,
// and the game hung for ever, deaf to SIGTERM. Now the loss is noted and every later X call fails at once,
// so that the game ends at its next look.
void watch_for_display_loss() {
  XSetIOErrorHandler(note_display_lost);
  if (_xwin.display != nullptr) XSetIOErrorExitHandler(_xwin.display, go_on_without_display, nullptr);
}
