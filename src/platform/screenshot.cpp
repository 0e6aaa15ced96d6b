// F12's screenshots: the picture as the game drew it, enlarged as the window shows it and at its own
// size, made into PNG files and written in a thread of their own, and the caption that says so.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/png.h"
#include "platform/window.h"

static constexpr int CAPTION_PAD_PX = 2;
static constexpr int COL_CAPTION_BOX = 0;
static constexpr int COL_CAPTION_TEXT = 15;
static constexpr const char *ORIGINAL_SUFFIX = "-320x200";

static std::thread writer;
static bool join_registered;

static void join_writer() {
  if (writer.joinable()) writer.join();
}

void draw_caption(BITMAP *bmp, const std::string &text) {
  int w = text_length(font, text.c_str()) + 2 * CAPTION_PAD_PX, h = text_height(font) + 2 * CAPTION_PAD_PX;
  rectfill(bmp, 0, 0, w - 1, h - 1, COL_CAPTION_BOX);
  textout_ex(bmp, font, text.c_str(), CAPTION_PAD_PX, CAPTION_PAD_PX, COL_CAPTION_TEXT, -1);
}

// Each pixel a block of scale x scale.
static std::vector<uint8_t> enlarged(const std::vector<uint8_t> &pixels, int scale) {
  int w = PICTURE_W_PX * scale;
  std::vector<uint8_t> out((size_t)w * PICTURE_H_PX * scale);
  for (int y = 0; y < PICTURE_H_PX * scale; y++)
    for (int x = 0; x < w; x++)
      out[(size_t)y * w + x] = pixels[(size_t)(y / scale) * PICTURE_W_PX + x / scale];
  return out;
}

static bool write_pictures(const std::string &folder, const std::string &stem,
                           const std::vector<uint8_t> &pixels, const std::vector<rgb_colour> &palette,
                           int scale) {
  if (!make_folders(folder)) return false;
  std::string big = png_bytes(PICTURE_W_PX * scale, PICTURE_H_PX * scale, enlarged(pixels, scale), palette);
  std::string small = png_bytes(PICTURE_W_PX, PICTURE_H_PX, pixels, palette);
  // Shared files: a screenshot is made to be passed on.
  return !big.empty() && !small.empty() && replace_file(folder, stem + ".png", big, true) &&
         replace_file(folder, stem + ORIGINAL_SUFFIX + ".png", small, true);
}

void save_screenshot(const std::string &folder, const std::string &stem) {
  const BITMAP *shown = last_picture();
  if (shown == nullptr) return;
  if (folder.empty()) {
    show_caption("No folder for screenshots");
    return;
  }
  std::vector<uint8_t> pixels((size_t)PICTURE_W_PX * PICTURE_H_PX);
  for (int y = 0; y < PICTURE_H_PX; y++)
    for (int x = 0; x < PICTURE_W_PX; x++) pixels[(size_t)y * PICTURE_W_PX + x] = shown->line[y][x];
  PALETTE now;
  get_palette(now);
  // The palette's 6-bit parts widened to 8 bits as the library shows them.
  std::vector<rgb_colour> palette(PAL_SIZE);
  for (int i = 0; i < PAL_SIZE; i++)
    palette[i] = {(uint8_t)_rgb_scale_6[now[i].r], (uint8_t)_rgb_scale_6[now[i].g],
                  (uint8_t)_rgb_scale_6[now[i].b]};
  // A screenshot still being written is let finish first; F12 is not pressed that fast.
  join_writer();
  if (!join_registered) {
    std::atexit(join_writer);
    join_registered = true;
  }
  writer = std::thread(
      [folder, stem, pixels = std::move(pixels), palette = std::move(palette), scale = picture.scale] {
        if (!write_pictures(folder, stem, pixels, palette, scale))
          std::fprintf(stderr, "keyhop: the screenshot %s/%s.png could not be written\n", folder.c_str(),
                       stem.c_str());
      });
  show_caption("Screenshot saved");
}
