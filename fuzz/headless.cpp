// The fuzz targets' start: the library without drivers, the tests' datafile made in memory, a scratch
// folder.
#include "headless.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "memory_datafile.h"
#include "render/render.h"

void start_headless() {
  static bool started = false;
  if (started) return;
  started = true;
  install_allegro(SYSTEM_NONE, &errno, atexit);
  data = test_data();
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
