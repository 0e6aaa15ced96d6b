// The finished picture onto the screen: opening the display, scaling, the scaled selector and message box.
#include <allegro.h>
// After the library's header: its X resources, for sending the picture to its window.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xalleg.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/render.h"

picture_rec picture = {SCREEN_W_PX, SCREEN_H_PX, 1, 0, 0};
void (*dialog_look)() = nullptr;

int fit_scale(int w, int h) { return std::max(1, std::min(w / SCREEN_W_PX, h / SCREEN_H_PX)); }

picture_rec plan_display(display_mode mode, int scale, int desktop_w, int desktop_h) {
  picture_rec plan = {SCREEN_W_PX, SCREEN_H_PX, 1, 0, 0};
  switch (mode) {
    case DISPLAY_ORIGINAL: break;
    case DISPLAY_WINDOW:
      plan.scale =
          scale != SCALE_AUTO ? scale : fit_scale(desktop_w - WINDOW_ROOM_W, desktop_h - WINDOW_ROOM_H);
      plan.screen_w = SCREEN_W_PX * plan.scale;
      plan.screen_h = SCREEN_H_PX * plan.scale;
      break;
    case DISPLAY_FULLSCREEN:
      // A scale asked for is a ceiling: the picture never grows past the desktop.
      plan.screen_w = std::max(desktop_w, SCREEN_W_PX);
      plan.screen_h = std::max(desktop_h, SCREEN_H_PX);
      plan.scale = fit_scale(plan.screen_w, plan.screen_h);
      if (scale != SCALE_AUTO) plan.scale = std::min(plan.scale, scale);
      plan.x = (plan.screen_w - SCREEN_W_PX * plan.scale) / 2;
      plan.y = (plan.screen_h - SCREEN_H_PX * plan.scale) / 2;
      break;
  }
  return plan;
}

void open_memory_screen() {
  buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  screen = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

static void open_window_image(int depth);

std::string open_display(display_mode mode, int scale) {
  if (mode == DISPLAY_ORIGINAL) {
    set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, 0, 0);
    return "";
  }
  int desktop_w = 0, desktop_h = 0;
  // Unknown desktops leave 0 x 0, which plans the smallest picture.
  if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) desktop_w = desktop_h = 0;
  picture_rec plan = plan_display(mode, scale, desktop_w, desktop_h);
  // The screen takes the desktop's own pixel format, so that the library has nothing to convert on the
  // way to the window; everything the game draws stays 8-bit, and show_picture colours it.
  int depth = desktop_color_depth();
  set_color_depth(depth != 0 ? depth : PICTURE_DEPTH);
  // Opening at more than 8 bits gives the library's dialogs colours of that depth; the dialogs draw at
  // 8 bits and keep their palette indices.
  int fg = gui_fg_color, mg = gui_mg_color, bg = gui_bg_color;
  // A window the desktop's size is fullscreen without a change of the monitor's mode or a grabbed keyboard.
  int opened = set_gfx_mode(GFX_AUTODETECT_WINDOWED, plan.screen_w, plan.screen_h, 0, 0);
  set_color_depth(PICTURE_DEPTH);
  show_whole_picture_next();
  gui_fg_color = fg;
  gui_mg_color = mg;
  gui_bg_color = bg;
  if (opened != 0)
    return "Cannot open a " + std::to_string(plan.screen_w) + " x " + std::to_string(plan.screen_h) +
           " window: " + allegro_error + "\n";
  picture = plan;
  open_window_image(bitmap_color_depth(screen));
  return "";
}

int picture_x_at(int screen_x) {
  return std::clamp((screen_x - picture.x) / picture.scale, 0, SCREEN_W_PX - 1);
}
int picture_y_at(int screen_y) {
  return std::clamp((screen_y - picture.y) / picture.scale, 0, SCREEN_H_PX - 1);
}

// One row of the enlarged picture, copied to each of the scale's screen lines.
static std::vector<uint8_t> wide_row;
// What the screen shows, in palette indices and the palette it was coloured through, so that only the
// rows that changed are drawn again.
static BITMAP *shown;
static PALETTE shown_palette;
static bool shown_whole;
// Whether the rows shown went to the window image or to the library's screen.
static bool shown_own;
// Each palette index in the screen's pixel format, as the library colours it, for the depth it was
// learnt at; 0 until then.
static uint8_t colour8[PAL_SIZE];
static uint16_t colour16[PAL_SIZE];
static uint8_t colour24[PAL_SIZE][3];
static uint32_t colour32[PAL_SIZE];
static int colours_depth;

void show_whole_picture_next() { shown_whole = false; }

// The library colours a row holding every index once, through the palette in force.
static void learn_colours(int depth) {
  BITMAP *indices = create_bitmap_ex(PICTURE_DEPTH, PAL_SIZE, 1);
  BITMAP *coloured = create_bitmap_ex(depth, PAL_SIZE, 1);
  for (int i = 0; i < PAL_SIZE; i++) indices->line[0][i] = (uint8_t)i;
  blit(indices, coloured, 0, 0, 0, 0, PAL_SIZE, 1);
  const uint8_t *row = coloured->line[0];
  for (int i = 0; i < PAL_SIZE; i++) {
    switch ((depth + 7) / 8) {
      case 1: colour8[i] = row[i]; break;
      case 2: std::memcpy(&colour16[i], row + 2 * i, 2); break;
      case 3: std::memcpy(colour24[i], row + 3 * i, 3); break;
      default: std::memcpy(&colour32[i], row + 4 * i, 4); break;
    }
  }
  destroy_bitmap(coloured);
  destroy_bitmap(indices);
  colours_depth = depth;
}

// A scale known when compiled lets the compiler write each block of a row in one go.
template <typename PIXEL, int SCALE>
static void widen_by(const uint8_t *src, int count, PIXEL *dst, const PIXEL *colour) {
  for (int x = 0; x < count; x++, dst += SCALE) {
    PIXEL c = colour[src[x]];
    for (int k = 0; k < SCALE; k++) dst[k] = c;
  }
}

template <typename PIXEL>
static void widen(const uint8_t *src, int count, int scale, const PIXEL *colour) {
  PIXEL *dst = (PIXEL *)wide_row.data();
  switch (scale) {
    case 1: widen_by<PIXEL, 1>(src, count, dst, colour); return;
    case 2: widen_by<PIXEL, 2>(src, count, dst, colour); return;
    case 3: widen_by<PIXEL, 3>(src, count, dst, colour); return;
    case 4: widen_by<PIXEL, 4>(src, count, dst, colour); return;
    case 5: widen_by<PIXEL, 5>(src, count, dst, colour); return;
    case 6: widen_by<PIXEL, 6>(src, count, dst, colour); return;
  }
  for (int x = 0; x < count; x++, dst += scale)
    for (int k = 0; k < scale; k++) dst[k] = colour[src[x]];
}

// Three bytes a pixel have no integer type of their own.
static void widen_24(const uint8_t *src, int count, int scale) {
  uint8_t *dst = wide_row.data();
  for (int x = 0; x < count; x++)
    for (int k = 0; k < scale; k++, dst += 3) std::memcpy(dst, colour24[src[x]], 3);
}

// count palette indices of a row, coloured and widened into wide_row in one pass.
static void widen_row(const uint8_t *src, int count, int bytes, int scale) {
  switch (bytes) {
    case 1: widen<uint8_t>(src, count, scale, colour8); break;
    case 2: widen<uint16_t>(src, count, scale, colour16); break;
    case 3: widen_24(src, count, scale); break;
    default: widen<uint32_t>(src, count, scale, colour32); break;
  }
}

// Where two rows of palette indices first and last differ, eight pixels at a time while they agree.
static row_span changed_span(const uint8_t *a, const uint8_t *b) {
  constexpr int STEP = (int)sizeof(uint64_t);
  int first = 0, last = SCREEN_W_PX - 1;
  for (uint64_t p, q; first + STEP <= SCREEN_W_PX; first += STEP) {
    std::memcpy(&p, a + first, STEP);
    std::memcpy(&q, b + first, STEP);
    if (p != q) break;
  }
  while (first < SCREEN_W_PX && a[first] == b[first]) first++;
  for (uint64_t p, q; last - STEP + 1 > first; last -= STEP) {
    std::memcpy(&p, a + last - STEP + 1, STEP);
    std::memcpy(&q, b + last - STEP + 1, STEP);
    if (p != q) break;
  }
  while (last > first && a[last] == b[last]) last--;
  return {first, last};
}

int plan_bands(const row_span *spans, picture_band *bands) {
  int rows[SCREEN_H_PX], n = 0;
  for (int y = 0; y < SCREEN_H_PX; y++)
    if (spans[y].first <= spans[y].last) rows[n++] = y;
  if (n == 0) return 0;
  // The columns of the changed rows up to each one, and from each one on.
  int head_left[SCREEN_H_PX], head_right[SCREEN_H_PX], tail_left[SCREEN_H_PX], tail_right[SCREEN_H_PX];
  for (int i = 0; i < n; i++) {
    const row_span &s = spans[rows[i]];
    head_left[i] = i > 0 ? std::min(head_left[i - 1], s.first) : s.first;
    head_right[i] = i > 0 ? std::max(head_right[i - 1], s.last) : s.last;
  }
  for (int i = n - 1; i >= 0; i--) {
    const row_span &s = spans[rows[i]];
    tail_left[i] = i < n - 1 ? std::min(tail_left[i + 1], s.first) : s.first;
    tail_right[i] = i < n - 1 ? std::max(tail_right[i + 1], s.last) : s.last;
  }
  auto area = [](int top, int bottom, int left, int right) {
    return (bottom - top + 1) * (right - left + 1);
  };
  const int one = area(rows[0], rows[n - 1], head_left[n - 1], head_right[n - 1]);
  int two = INT_MAX, split = -1;
  for (int i = 0; i + 1 < n; i++) {
    int split_area = area(rows[0], rows[i], head_left[i], head_right[i]) +
                     area(rows[i + 1], rows[n - 1], tail_left[i + 1], tail_right[i + 1]);
    if (split_area < two) {
      two = split_area;
      split = i;
    }
  }
  // A second request pays for itself only when it spares more than a row of the picture and more than a
  // quarter of the one band's pixels.
  if (split < 0 || two + SCREEN_W_PX >= one || 4 * two >= 3 * one) {
    bands[0] = {rows[0], rows[n - 1], head_left[n - 1], head_right[n - 1]};
    return 1;
  }
  bands[0] = {rows[0], rows[split], head_left[split], head_right[split]};
  bands[1] = {rows[split + 1], rows[n - 1], tail_left[split + 1], tail_right[split + 1]};
  return 2;
}

// The window's own image, of the picture's size and the window's pixel format, which the changed parts of
// a frame reach in one request or two. Without it (an 8-bit screen, a format the library converts, a pointer
// the library draws into its screen, no X at all) the picture goes through the library's screen, which sends
// every changed line on its own.
static XImage *window_image;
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
  image->data = (char *)std::malloc((size_t)image->bytes_per_line * h);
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
  if (window_shm_attached)
    XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, window_image, left, top, picture.x + left,
                 picture.y + top, w, h, False);
  else
    XPutImage(_xwin.display, _xwin.window, _xwin.gc, window_image, left, top, picture.x + left,
              picture.y + top, w, h);
}

// The server asks for a part of the window again: the library draws its screen there, which holds the
// borders, and the picture goes over it. Called with the library's X lock held.
static void redraw_window(int x, int y, int w, int h) {
  library_redrawer(x, y, w, h);
  int scale = picture.scale;
  int first = std::max(0, (y - picture.y) / scale);
  int last = std::min(SCREEN_H_PX - 1, (y + h - 1 - picture.y) / scale);
  if (window_image != nullptr && x < picture.x + SCREEN_W_PX * scale && x + w > picture.x && first <= last &&
      y + h > picture.y) {
    put_window_band({first, last, 0, SCREEN_W_PX - 1});
    XFlush(_xwin.display);
  }
}

// Once the window is open: its image when the library's screen has the window's own pixel format.
static void open_window_image(int depth) {
  if (_xwin.display == nullptr || _xwin.window == None || depth == PICTURE_DEPTH || !_xwin.matching_formats)
    return;
  XLOCK();
  XImage *image = create_window_image(SCREEN_W_PX * picture.scale, SCREEN_H_PX * picture.scale);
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

long x_requests_sent() { return _xwin.display != nullptr ? (long)NextRequest(_xwin.display) : 0; }

// The window image serves while the library draws no pointer of its own into its screen.
static bool window_image_serves() {
  return window_image != nullptr && (_mouse_screen == nullptr || (gfx_capabilities & GFX_HW_CURSOR) != 0);
}

// Each picture pixel becomes a block of scale x scale screen pixels: the changed part of a row is
// coloured and widened in one pass and copied to its lines, the same pixels the library's stretch_blit
// gives, without its general stepping. What the screen already shows, through the same palette, is left
// alone; the changed parts reach the window in one request, or two where that spares most of the copy.
static void show_picture(BITMAP *bmp) {
  int depth = bitmap_color_depth(screen);
  if (shown == nullptr) shown = create_bitmap_ex(PICTURE_DEPTH, SCREEN_W_PX, SCREEN_H_PX);
  PALETTE palette;
  get_palette(palette);
  if (std::memcmp(palette, shown_palette, sizeof(PALETTE)) != 0) {
    std::memcpy(shown_palette, palette, sizeof(PALETTE));
    shown_whole = false;
    colours_depth = 0;
  }
  if (colours_depth != depth) {
    learn_colours(depth);
    shown_whole = false;
  }
  // Going from one way to the other, the screen taken holds an older picture.
  bool own = window_image_serves();
  if (own != shown_own) {
    shown_own = own;
    shown_whole = false;
  }
  int bytes = (depth + 7) / 8;
  int scale = picture.scale;
  size_t pixel_bytes = (size_t)scale * bytes;
  size_t left = own ? 0 : (size_t)picture.x * bytes;
  if (wide_row.size() < SCREEN_W_PX * pixel_bytes) wide_row.resize(SCREEN_W_PX * pixel_bytes);
  if (!own) acquire_bitmap(screen);
  row_span spans[SCREEN_H_PX];
  for (int y = 0; y < SCREEN_H_PX; y++) {
    row_span &span = spans[y];
    span = {0, SCREEN_W_PX - 1};
    if (shown_whole) {
      if (std::memcmp(bmp->line[y], shown->line[y], SCREEN_W_PX) == 0) {
        span = {1, 0};
        continue;
      }
      span = changed_span(bmp->line[y], shown->line[y]);
    }
    std::memcpy(shown->line[y], bmp->line[y], SCREEN_W_PX);
    int count = span.last - span.first + 1;
    widen_row(bmp->line[y] + span.first, count, bytes, scale);
    const uint8_t *row = wide_row.data();
    for (int k = 0; k < scale; k++) {
      uint8_t *line =
          own ? (uint8_t *)window_image->data + (size_t)(y * scale + k) * window_image->bytes_per_line
              : (uint8_t *)bmp_write_line(screen, picture.y + y * scale + k);
      std::memcpy(line + left + span.first * pixel_bytes, row, count * pixel_bytes);
    }
  }
  if (own) {
    picture_band bands[BANDS_MAX];
    int count = plan_bands(spans, bands);
    if (count > 0) {
      XLOCK();
      for (int b = 0; b < count; b++) put_window_band(bands[b]);
      XFlush(_xwin.display);
      XUNLOCK();
    }
  }
  if (!own) {
    bmp_unwrite_line(screen);
    release_bitmap(screen);
  }
  shown_whole = true;
}

void show_frame() { show_picture(buff); }

// The selector draws into gui_picture; gui_shown is what reached the screen last.
static BITMAP *gui_picture;
static BITMAP *gui_shown;
static bool gui_placed;

// The library centres its dialog on the whole screen; it is moved to the middle of the picture instead.
static void place_dialog(DIALOG *dialog) {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (DIALOG *d = dialog; d->proc != nullptr; d++) {
    if (d->w <= 0 || d->h <= 0) continue;
    left = std::min(left, d->x);
    top = std::min(top, d->y);
    right = std::max(right, d->x + d->w);
    bottom = std::max(bottom, d->y + d->h);
  }
  if (right <= left) return;
  int dx = (SCREEN_W_PX - (right - left)) / 2 - left;
  int dy = (SCREEN_H_PX - (bottom - top)) / 2 - top;
  for (DIALOG *d = dialog; d->proc != nullptr; d++) {
    d->x += dx;
    d->y += dy;
  }
  clear_to_color(gui_picture, COL_BLACK);
  broadcast_dialog_message(MSG_DRAW, 0);
}

static bool gui_changed() {
  for (int y = 0; y < SCREEN_H_PX; y++)
    if (std::memcmp(gui_picture->line[y], gui_shown->line[y], SCREEN_W_PX) != 0) return true;
  return false;
}

// The dialog asks for the mouse on every pass of its loop, which makes this the place to show what it drew.
static int gui_mouse_x_scaled() {
  if (dialog_look != nullptr) dialog_look();
  if (!gui_placed && active_dialog != nullptr) {
    place_dialog(active_dialog);
    gui_placed = true;
  }
  if (gui_changed()) {
    blit(gui_picture, gui_shown, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    show_picture(gui_picture);
  }
  return picture_x_at(mouse_x);
}

static int gui_mouse_y_scaled() { return picture_y_at(mouse_y); }

static int gui_mouse_x_unscaled() {
  if (dialog_look != nullptr) dialog_look();
  return mouse_x;
}

// Runs one of the library's dialogs drawn at 320 x 200 and shown at the picture's scale. The library's
// dialogs draw in palette indices: straight onto an 8-bit screen of the picture's size.
template <class Dialog>
static int scaled_dialog(Dialog run) {
  if (picture.scale == 1 && picture.x == 0 && picture.y == 0 && bitmap_color_depth(screen) == PICTURE_DEPTH) {
    int (*old_x)() = gui_mouse_x;
    gui_mouse_x = gui_mouse_x_unscaled;
    int chosen = run();
    gui_mouse_x = old_x;
    return chosen;
  }
  // The desktop's own pointer, drawn where the player's pointer really is, which the hooks map to the
  // picture.
  enable_hardware_cursor();
  select_mouse_cursor(MOUSE_CURSOR_ARROW);
  show_mouse(screen);
  gui_picture = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  gui_shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  clear_to_color(gui_picture, COL_BLACK);
  // Different from gui_picture, so the first look at the mouse shows it.
  clear_to_color(gui_shown, COL_BACKGROUND);
  gui_placed = false;
  int (*old_x)() = gui_mouse_x;
  int (*old_y)() = gui_mouse_y;
  gui_mouse_x = gui_mouse_x_scaled;
  gui_mouse_y = gui_mouse_y_scaled;
  gui_set_screen(gui_picture);
  int chosen = run();
  gui_set_screen(nullptr);
  gui_mouse_x = old_x;
  gui_mouse_y = old_y;
  destroy_bitmap(gui_shown);
  destroy_bitmap(gui_picture);
  gui_picture = gui_shown = nullptr;
  return chosen;
}

// Mended (M32): the library marks the selected row of its file list with a bar in the text colour and a
// dotted line over the letters' top and bottom rows, which in the game's palette cannot be read. The row is
// drawn again from the library's own unselected row: the same letters, white on a blue bar, with no dots.
static constexpr int COL_SELECTED_TEXT = 15;
static constexpr int COL_SELECTED_BAR = 49;
static int (*library_list_proc)(int, DIALOG *, int);
static int (*library_mouse_b)();

static int readable_list_proc(int msg, DIALOG *d, int c) {
  if (msg != MSG_DRAW) return library_list_proc(msg, d, c);
  BITMAP *bmp = gui_get_screen();
  // First the library's bar alone, without the focus frame beside it: its rows are those that show the
  // text colour just inside the list's frame, where names never reach.
  int flags = d->flags;
  d->flags &= ~D_GOTFOCUS;
  int result = library_list_proc(msg, d, c);
  d->flags = flags;
  int top = -1, bottom = -1;
  for (int y = d->y + 1; y < d->y + d->h - 1; y++)
    if (getpixel(bmp, d->x + 2, y) == d->fg || getpixel(bmp, d->x + 3, y) == d->fg) {
      if (top < 0) top = y;
      bottom = y;
    }
  int right = d->x + d->w - 2;
  while (top >= 0 && right > d->x + 2 && getpixel(bmp, right, (top + bottom) / 2) != d->fg) right--;
  // Then the list as the library draws it with nothing selected, and the bar's place in the game's colours.
  int selected = d->d1, scrolled = d->d2;
  d->d1 = -1;
  library_list_proc(msg, d, c);
  d->d1 = selected;
  d->d2 = scrolled;
  for (int y = top; top >= 0 && y <= bottom; y++)
    for (int x = d->x + 2; x <= right; x++)
      putpixel(bmp, x, y, getpixel(bmp, x, y) == d->fg ? COL_SELECTED_TEXT : COL_SELECTED_BAR);
  return result;
}

// The dialog asks for the mouse buttons on every pass, so this is where its file list is found: the
// largest of its objects after the surrounding box.
static int gui_mouse_b_readable() {
  if (active_dialog != nullptr && active_dialog[0].proc != nullptr) {
    DIALOG *list = nullptr;
    for (DIALOG *d = active_dialog + 1; d->proc != nullptr; d++)
      if (list == nullptr || d->w * d->h > list->w * list->h) list = d;
    if (list != nullptr && list->proc != readable_list_proc) {
      library_list_proc = list->proc;
      list->proc = readable_list_proc;
      list->flags |= D_DIRTY;
    }
  }
  return library_mouse_b();
}

int select_file(const char *message, char *path, const char *ext, int size, int w, int h) {
  library_mouse_b = gui_mouse_b;
  gui_mouse_b = gui_mouse_b_readable;
  int chosen = scaled_dialog([&] { return file_select_ex(message, path, ext, size, w, h); });
  gui_mouse_b = library_mouse_b;
  return chosen;
}

// The message box's layout in the picture's pixels: a line of space around the text and, with some more,
// between the text and the buttons; the lines apart by a few rows, where the library's alert sets them
// touching.
static constexpr int LINE_LEADING = 2;
static constexpr int BUTTON_MIN_W = 64;
static constexpr int BUTTON_TEXT_PAD = 16;  // across a button, around its text
static constexpr int BUTTON_H_PAD = 6;      // up and down a button, around its text
static constexpr int BOX_LINES_MAX = 3;
static constexpr int BOX_BUTTONS_MAX = 2;

int alert_box(const char *line1, const char *line2, const char *line3, const char *button1,
              const char *button2, int key1, int key2) {
  const int pad = text_height(font), line_h = pad + LINE_LEADING;
  const char *lines[BOX_LINES_MAX];
  int line_count = 0, text_w = 0;
  for (const char *line : {line1, line2, line3})
    if (line != nullptr) {
      lines[line_count++] = line;
      text_w = std::max(text_w, gui_strlen(line));
    }
  const char *buttons[BOX_BUTTONS_MAX] = {button1, button2};
  const int keys[BOX_BUTTONS_MAX] = {key1, key2};
  const int button_count = button2 != nullptr ? 2 : 1;
  int button_w = BUTTON_MIN_W;
  for (int b = 0; b < button_count; b++)
    button_w = std::max(button_w, gui_strlen(buttons[b]) + BUTTON_TEXT_PAD);
  const int buttons_w = button_count * button_w + (button_count - 1) * pad;
  const int box_w = std::max(text_w, buttons_w) + 2 * pad;
  const int button_h = pad + BUTTON_H_PAD;
  const int buttons_y = pad + line_count * line_h + pad + LINE_LEADING;
  const int box_h = buttons_y + button_h + pad;

  // The box, its lines, its buttons, a yield so that the dialog's loop sleeps, and the end mark.
  DIALOG dialog[1 + BOX_LINES_MAX + BOX_BUTTONS_MAX + 2] = {};
  int n = 0;
  dialog[n++] = {d_shadow_box_proc, 0, 0, box_w, box_h, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
  for (int i = 0; i < line_count; i++)
    dialog[n++] = {
        d_ctext_proc, box_w / 2, pad + i * line_h, 0, line_h, 0, 0, 0, 0, 0, 0, const_cast<char *>(lines[i]),
        nullptr,      nullptr};
  const int first_button = n;
  for (int b = 0; b < button_count; b++)
    dialog[n++] = {d_button_proc,
                   (box_w - buttons_w) / 2 + b * (button_w + pad),
                   buttons_y,
                   button_w,
                   button_h,
                   0,
                   0,
                   keys[b],
                   D_EXIT,
                   0,
                   0,
                   const_cast<char *>(buttons[b]),
                   nullptr,
                   nullptr};
  dialog[n++] = {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
  set_dialog_color(dialog, gui_fg_color, gui_bg_color);
  centre_dialog(dialog);

  show_mouse(screen);
  int closed = scaled_dialog([&] { return popup_dialog(dialog, first_button); });
  show_mouse(nullptr);
  // Esc takes the last button, as in the library's own alert.
  return closed >= first_button && closed < first_button + button_count ? closed - first_button + 1
                                                                        : button_count;
}
