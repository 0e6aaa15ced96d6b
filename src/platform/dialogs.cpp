// The library's file selector and message box, drawn at 320 x 200 and shown at the picture's scale.
#include "platform/dialogs.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/window.h"

void (*dialog_look)() = nullptr;
static dialog_colours colours;

void set_dialog_colours(const dialog_colours &chosen) { colours = chosen; }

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
  int dx = (PICTURE_W_PX - (right - left)) / 2 - left;
  int dy = (PICTURE_H_PX - (bottom - top)) / 2 - top;
  for (DIALOG *d = dialog; d->proc != nullptr; d++) {
    d->x += dx;
    d->y += dy;
  }
  clear_to_color(gui_picture, colours.backdrop);
  broadcast_dialog_message(MSG_DRAW, 0);
}

static bool gui_changed() {
  for (int y = 0; y < PICTURE_H_PX; y++)
    if (std::memcmp(gui_picture->line[y], gui_shown->line[y], PICTURE_W_PX) != 0) return true;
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
    blit(gui_picture, gui_shown, 0, 0, 0, 0, PICTURE_W_PX, PICTURE_H_PX);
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
  gui_picture = create_bitmap(PICTURE_W_PX, PICTURE_H_PX);
  gui_shown = create_bitmap(PICTURE_W_PX, PICTURE_H_PX);
  clear_to_color(gui_picture, colours.backdrop);
  // Different from gui_picture, so the first look at the mouse shows it.
  clear_to_color(gui_shown, (colours.backdrop + 1) % PAL_SIZE);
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
      putpixel(bmp, x, y, getpixel(bmp, x, y) == d->fg ? colours.selected_text : colours.selected_bar);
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
