// The fuzz targets' start: the library without drivers, a datafile made in memory, a scratch folder.
#include "headless.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "render/render.h"

static constexpr int TILE_IMAGE = 16;
static constexpr int SPIKE_IMAGE_W = 8;
static constexpr int AMMO_ICON_IMAGE = 7;
static constexpr int BULLET_IMAGE = 4;
static constexpr int FIRST_COLOUR = 100;  // object i is filled with colour 100 + i

// Every bitmap has a border of colour 0, so that masked and opaque drawing both have work to do.
static DATAFILE *memory_datafile() {
  static DATAFILE objects[OBJ_COUNT + 1];
  static PALETTE palette;
  for (int i = 0; i < OBJ_COUNT; i++) {
    if (i == OBJ_PALETTE) {
      objects[i] = DATAFILE{palette, DAT_PALETTE, (long)sizeof(PALETTE), nullptr};
      continue;
    }
    int w = TILE_IMAGE, h = TILE_IMAGE;
    if (i == OBJ_SPIKE) w = SPIKE_IMAGE_W;
    if (i == OBJ_AMMO_ICON) w = h = AMMO_ICON_IMAGE;
    if (i == OBJ_BULLET) w = h = BULLET_IMAGE;
    BITMAP *b = create_bitmap(w, h);
    clear_to_color(b, COL_BLACK);
    rectfill(b, 1, 1, w - 2, h - 2, FIRST_COLOUR + i);
    objects[i] = DATAFILE{b, DAT_BITMAP, (long)(w * h), nullptr};
  }
  objects[OBJ_COUNT] = DATAFILE{nullptr, DAT_END, 0, nullptr};
  return objects;
}

void start_headless() {
  static bool started = false;
  if (started) return;
  started = true;
  install_allegro(SYSTEM_NONE, &errno, atexit);
  data = memory_datafile();
  buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  screen = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

const std::string &scratch_dir() {
  static std::string dir;
  if (dir.empty()) {
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("keyhop-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    dir = base.string();
    std::atexit([] { std::filesystem::remove_all(dir); });
  }
  return dir;
}

void write_bytes(const std::string &path, const uint8_t *bytes, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}
