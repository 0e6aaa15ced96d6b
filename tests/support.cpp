// The test program's start: the library without any driver, then the tests.
#include "support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "shell/shell.h"

std::string game_dir() { return KEYHOP_GAME_DIR; }

DATAFILE *game_data() {
  static DATAFILE *loaded = load_datafile((game_dir() + "/tolvi2.dat").c_str());
  EXPECT_NE(loaded, nullptr) << "the built datafile is missing";
  return loaded;
}

void release_keys() {
  for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
}

void fresh_run() {
  reset_run();
  release_keys();
}

void write_level(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(map, 1, sizeof(map), f);
  std::fwrite(enemy, 1, sizeof(enemy), f);
  std::fclose(f);
}

std::string temp_dir() {
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char &c : name)
    if (c == '/') c = '_';
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("keyhop-test-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  install_allegro(SYSTEM_NONE, &errno, atexit);
  return RUN_ALL_TESTS();
}

DATAFILE *test_data() {
  static DATAFILE objects[OBJ_COUNT + 1];
  static PALETTE palette;
  static bool made = false;
  if (!made) {
    for (int i = 0; i < OBJ_COUNT; i++) {
      if (i == OBJ_PALETTE) {
        objects[i] = DATAFILE{palette, DAT_PALETTE, (long)sizeof(PALETTE), nullptr};
        continue;
      }
      int w = 16, h = 16;
      if (i == OBJ_SPIKE) w = 8;
      if (i == OBJ_AMMO_ICON) w = h = 7;
      if (i == OBJ_BULLET) w = h = 4;
      BITMAP *b = create_bitmap(w, h);
      clear_to_color(b, 0);
      rectfill(b, 1, 1, w - 2, h - 2, 100 + i);
      putpixel(b, 0, 0, 99);
      objects[i] = DATAFILE{b, DAT_BITMAP, (long)(w * h), nullptr};
    }
    objects[OBJ_COUNT] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    made = true;
  }
  return objects;
}

void setup_drawing() {
  data = test_data();
  if (buff == nullptr) buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  if (buff2 == nullptr) buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  static BITMAP *memory_screen = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  screen = memory_screen;
}

int play_frames(camera_rec &cam, int max_frames) {
  int frames = 0;
  while (frames < max_frames && you.health != 0 && you.level_done == 0) {
    play_frame(cam);
    frames++;
  }
  return frames;
}
