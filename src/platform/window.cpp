// The finished picture onto the desktop: opening the window or the whole screen, the palette, the
// enlargement, and the changed parts of each picture sent to the window.
#include "platform/window.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"

picture_rec picture = {PICTURE_W_PX, PICTURE_H_PX, 1, 0, 0};

int fit_scale(int w, int h) { return std::max(1, std::min(w / PICTURE_W_PX, h / PICTURE_H_PX)); }

int largest_window_scale() {
  int w = 0, h = 0;
  if (get_desktop_resolution(&w, &h) != 0) w = h = 0;
  return fit_scale(w - WINDOW_ROOM_W, h - WINDOW_ROOM_H);
}

picture_rec plan_display(display_mode mode, int scale, int desktop_w, int desktop_h) {
  picture_rec plan = {PICTURE_W_PX, PICTURE_H_PX, 1, 0, 0};
  switch (mode) {
    case DISPLAY_ORIGINAL: break;
    case DISPLAY_WINDOW:
      plan.scale =
          scale != SCALE_AUTO ? scale : fit_scale(desktop_w - WINDOW_ROOM_W, desktop_h - WINDOW_ROOM_H);
      plan.screen_w = PICTURE_W_PX * plan.scale;
      plan.screen_h = PICTURE_H_PX * plan.scale;
      break;
    case DISPLAY_FULLSCREEN:
      // A scale asked for is a ceiling: the picture never grows past the desktop.
      plan.screen_w = std::max(desktop_w, PICTURE_W_PX);
      plan.screen_h = std::max(desktop_h, PICTURE_H_PX);
      plan.scale = fit_scale(plan.screen_w, plan.screen_h);
      if (scale != SCALE_AUTO) plan.scale = std::min(plan.scale, scale);
      plan.x = (plan.screen_w - PICTURE_W_PX * plan.scale) / 2;
      plan.y = (plan.screen_h - PICTURE_H_PX * plan.scale) / 2;
      break;
  }
  return plan;
}

// Whether the screen is the memory bitmap of open_memory_display, which no window shows.
static bool memory_display;

void open_memory_display() {
  screen = create_bitmap(PICTURE_W_PX, PICTURE_H_PX);
  memory_display = true;
}

std::string open_display(display_mode mode, int scale) {
  memory_display = false;
  if (mode == DISPLAY_ORIGINAL) {
    set_gfx_mode(GFX_AUTODETECT, PICTURE_W_PX, PICTURE_H_PX, 0, 0);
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
  // The library's thread would answer the window's first exposure with the library's screen before
  // anything was drawn in it: it rests until the screen is black.
  rest_library_looks();
  int opened = set_gfx_mode(display_driver(mode), plan.screen_w, plan.screen_h, 0, 0);
  if (opened == 0) clear_bitmap(screen);
  resume_library_looks();
  set_color_depth(PICTURE_DEPTH);
  show_whole_picture_next();
  gui_fg_color = fg;
  gui_mg_color = mg;
  gui_bg_color = bg;
  if (opened != 0)
    return "Cannot open a " + std::to_string(plan.screen_w) + " x " + std::to_string(plan.screen_h) +
           " window: " + allegro_error + "\n";
  // The library's own screen image is never drawn into, yet its thread puts it on the window at every
  // expose before the game takes the window's events: black, not whatever the allocation held.
  clear_bitmap(screen);
  picture = plan;
  // The library's screen black, every byte of it set: the library draws parts of the window from it when
  // the server asks for them, before the first picture too.
  clear_bitmap(screen);
  open_window_image(bitmap_color_depth(screen));
  make_window_own();
  if (mode == DISPLAY_FULLSCREEN) switch_fullscreen(true, scale);
  return "";
}

int picture_x_at(int screen_x) {
  return std::clamp((screen_x - picture.x) / picture.scale, 0, PICTURE_W_PX - 1);
}
int picture_y_at(int screen_y) {
  return std::clamp((screen_y - picture.y) / picture.scale, 0, PICTURE_H_PX - 1);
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
// learnt at; 0 until then. An 8-bit screen takes the indices as they are and needs none.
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

// Palette indices widened as they are, for an 8-bit screen.
template <int SCALE>
static void widen_indices_by(const uint8_t *src, int count, uint8_t *dst) {
  for (int x = 0; x < count; x++, dst += SCALE) std::memset(dst, src[x], SCALE);
}

static void widen_indices(const uint8_t *src, int count, int scale) {
  uint8_t *dst = wide_row.data();
  switch (scale) {
    case 2: widen_indices_by<2>(src, count, dst); return;
    case 3: widen_indices_by<3>(src, count, dst); return;
    case 4: widen_indices_by<4>(src, count, dst); return;
  }
  for (int x = 0; x < count; x++, dst += scale) std::memset(dst, src[x], scale);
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
    case 1: widen_indices(src, count, scale); break;
    case 2: widen<uint16_t>(src, count, scale, colour16); break;
    case 3: widen_24(src, count, scale); break;
    default: widen<uint32_t>(src, count, scale, colour32); break;
  }
}

// Where two rows of palette indices first and last differ, eight pixels at a time while they agree.
static row_span changed_span(const uint8_t *a, const uint8_t *b) {
  constexpr int STEP = (int)sizeof(uint64_t);
  int first = 0, last = PICTURE_W_PX - 1;
  for (uint64_t p, q; first + STEP <= PICTURE_W_PX; first += STEP) {
    std::memcpy(&p, a + first, STEP);
    std::memcpy(&q, b + first, STEP);
    if (p != q) break;
  }
  while (first < PICTURE_W_PX && a[first] == b[first]) first++;
  for (uint64_t p, q; last - STEP + 1 > first; last -= STEP) {
    std::memcpy(&p, a + last - STEP + 1, STEP);
    std::memcpy(&q, b + last - STEP + 1, STEP);
    if (p != q) break;
  }
  while (last > first && a[last] == b[last]) last--;
  return {first, last};
}

int plan_bands(const row_span *spans, picture_band *bands) {
  int rows[PICTURE_H_PX], n = 0;
  for (int y = 0; y < PICTURE_H_PX; y++)
    if (spans[y].first <= spans[y].last) rows[n++] = y;
  if (n == 0) return 0;
  // The columns of the changed rows up to each one, and from each one on.
  int head_left[PICTURE_H_PX], head_right[PICTURE_H_PX], tail_left[PICTURE_H_PX], tail_right[PICTURE_H_PX];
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
  if (split < 0 || two + PICTURE_W_PX >= one || 4 * two >= 3 * one) {
    bands[0] = {rows[0], rows[n - 1], head_left[n - 1], head_right[n - 1]};
    return 1;
  }
  bands[0] = {rows[0], rows[split], head_left[split], head_right[split]};
  bands[1] = {rows[split + 1], rows[n - 1], tail_left[split + 1], tail_right[split + 1]};
  return 2;
}

// Each picture pixel becomes a block of scale x scale screen pixels: the changed part of a row is
// coloured and widened in one pass and copied to its lines, the same pixels the library's stretch_blit
// gives, without its general stepping. What the screen already shows, through the same palette, is left
// alone; the changed parts reach the window in one request, or two where that spares most of the copy.
// The last picture handed over, as the game drew it, while a caption is up, and the caption over it;
// without a caption the picture shown is the one handed over, and is not copied a second time.
static BITMAP *pure;
static BITMAP *captioned;
static std::string caption_text;
static int64_t caption_until_ns;
static bool caption_shown;

void show_picture(BITMAP *bmp) {
  caption_shown = !caption_text.empty() && monotonic_ns() < caption_until_ns;
  if (caption_shown) {
    if (pure == nullptr) pure = create_bitmap_ex(PICTURE_DEPTH, PICTURE_W_PX, PICTURE_H_PX);
    if (bmp != pure) blit(bmp, pure, 0, 0, 0, 0, PICTURE_W_PX, PICTURE_H_PX);
    if (captioned == nullptr) captioned = create_bitmap_ex(PICTURE_DEPTH, PICTURE_W_PX, PICTURE_H_PX);
    blit(bmp, captioned, 0, 0, 0, 0, PICTURE_W_PX, PICTURE_H_PX);
    draw_caption(captioned, caption_text);
    bmp = captioned;
  }
  int depth = bitmap_color_depth(screen);
  if (shown == nullptr) shown = create_bitmap_ex(PICTURE_DEPTH, PICTURE_W_PX, PICTURE_H_PX);
  // An 8-bit screen takes the rows as they are: the palette colours them on the way to the window.
  const bool indexed = depth == PICTURE_DEPTH;
  if (!indexed) {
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
  } else if (colours_depth != depth) {
    colours_depth = depth;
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
  if (wide_row.size() < PICTURE_W_PX * pixel_bytes) wide_row.resize(PICTURE_W_PX * pixel_bytes);
  // A memory screen (the null platform's) is written as it is; the library's own screen is told of each
  // line written, so that it sends it.
  const bool memory = !own && memory_display;
  if (!own && !memory) acquire_bitmap(screen);
  // The changed part of a row is worth finding only where it is coloured or widened, or sent in bands:
  // an 8-bit row at scale 1 on the library's screen or a memory one is copied whole for less.
  const bool find_spans = own || !indexed || scale != 1;
  row_span spans[PICTURE_H_PX];
  for (int y = 0; y < PICTURE_H_PX; y++) {
    row_span &span = spans[y];
    span = {0, PICTURE_W_PX - 1};
    if (shown_whole) {
      if (std::memcmp(bmp->line[y], shown->line[y], PICTURE_W_PX) == 0) {
        span = {1, 0};
        continue;
      }
      if (find_spans) span = changed_span(bmp->line[y], shown->line[y]);
    }
    std::memcpy(shown->line[y], bmp->line[y], PICTURE_W_PX);
    int count = span.last - span.first + 1;
    const uint8_t *row = bmp->line[y] + span.first;
    if (!indexed || scale != 1) {
      widen_row(row, count, bytes, scale);
      row = wide_row.data();
    }
    for (int k = 0; k < scale; k++) {
      int screen_y = picture.y + y * scale + k;
      uint8_t *line = own      ? window_image_line(y * scale + k)
                      : memory ? screen->line[screen_y]
                               : (uint8_t *)bmp_write_line(screen, screen_y);
      std::memcpy(line + left + span.first * pixel_bytes, row, count * pixel_bytes);
    }
  }
  if (own) {
    picture_band bands[BANDS_MAX];
    int count = plan_bands(spans, bands);
    if (count > 0) send_window_bands(bands, count);
  }
  if (!own && !memory) {
    bmp_unwrite_line(screen);
    release_bitmap(screen);
  }
  shown_whole = true;
}

static BITMAP *shown_again;

static BITMAP *last_handed_over() { return caption_shown ? pure : shown; }

const BITMAP *last_picture() { return last_handed_over(); }

void show_caption(const std::string &text) {
  caption_text = text;
  caption_until_ns = monotonic_ns() + CAPTION_NS;
  if (shown != nullptr) show_picture(last_handed_over());
}

void window_frame() {
  // The caption's second is up: the picture again without it.
  if (caption_shown && monotonic_ns() >= caption_until_ns && pure != nullptr) show_picture(pure);
  int w, h;
  if (!take_new_window_size(w, h) || (w == picture.screen_w && h == picture.screen_h)) return;
  int scale = fit_scale(w, h);
  if (!refit_window_image(PICTURE_W_PX * scale, PICTURE_H_PX * scale, w, h)) return;
  picture = {w, h, scale, (w - PICTURE_W_PX * scale) / 2, (h - PICTURE_H_PX * scale) / 2};
  show_whole_picture_next();
  if (shown == nullptr) return;
  if (shown_again == nullptr) shown_again = create_bitmap_ex(PICTURE_DEPTH, PICTURE_W_PX, PICTURE_H_PX);
  blit(shown, shown_again, 0, 0, 0, 0, PICTURE_W_PX, PICTURE_H_PX);
  show_picture(shown_again);
}
