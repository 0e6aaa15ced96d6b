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
