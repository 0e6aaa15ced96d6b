// Program start-up: the start folder, the library, the datafile, the file selector and the play mode.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/render.h"
#include "shell/shell.h"
#include "world/world.h"

int32_t single_or_multi = MODE_UNKNOWN;
FILE *levels;
volatile int32_t game_time;

static constexpr int TIMER_MS = 1;
static constexpr int SELECTOR_SIZE = -1;  // the file selector's classic size

void game_timer() { game_time = game_time + 1; }
END_OF_FUNCTION(game_timer)

int find_substring(const char *str, const char *text) {
  size_t str_len = std::strlen(str);
  size_t text_len = std::strlen(text);
  for (size_t i = 0; i + text_len <= str_len; i++) {
    size_t same = 0;
    for (size_t k = 0; k < text_len; k++)
      if (str[i + k] == text[k]) same++;
    if (same == text_len) return 1;
  }
  return 0;
}

void start_directory(const char *argv0, char *dir) {
  dir[0] = '\0';
  const char *slash = std::strrchr(argv0, '/');
  // Mended: a path without '/' or with a folder too long for the buffer leaves the game where it was started.
  if (slash == nullptr) return;
  size_t len = (size_t)(slash - argv0);
  if (len >= (size_t)START_DIR_SIZE) return;
  std::memcpy(dir, argv0, len);
  dir[len] = '\0';
}

int32_t mode_of(const char *name) {
  int32_t mode = MODE_UNKNOWN;
  if (find_substring(name, ".MAZ") || find_substring(name, ".maz")) mode = MODE_SINGLE;
  // Kept quirk: a name holding both extensions, anywhere in its path, is a campaign.
  if (find_substring(name, ".CPN") || find_substring(name, ".cpn")) mode = MODE_CAMPAIGN;
  return mode;
}

// The first name of the campaign replaces the campaign's own name in filename.
static void open_campaign() {
  levels = std::fopen(filename, "r");
  if (levels == nullptr) {
    print_missing(filename);
    std::exit(1);
  }
  switch (read_level_name(levels)) {
    case NEXT_OK:
      break;
    case NEXT_NONE:
      // Mended: an empty campaign is reported instead of being loaded as a level.
      std::printf("\n%s holds no level name.  ", filename);
      std::fflush(stdout);
      std::exit(1);
    case NEXT_TOO_LONG:
      std::printf("\nA level name in %s is longer than %d characters.  ", filename, FILENAME_SIZE - 1);
      std::fflush(stdout);
      std::exit(1);
  }
}

void init_all() {
  install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
  install_keyboard();
  install_timer();
  install_mouse();
  data = load_datafile(DATAFILE_NAME);
  if (data == nullptr) {
    std::printf("Cannot find datafile \"%s\"", DATAFILE_NAME);
    std::fflush(stdout);
    std::exit(1);
  }
  // Mended: a datafile without the objects the game draws is refused here, not met as a crash in play.
  const char *problem = datafile_problem(data);
  if (problem[0] != '\0') {
    std::printf("%s\n", problem);
    std::fflush(stdout);
    std::exit(1);
  }
  set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, 0, 0);
  show_mouse(screen);
  set_palette((RGB *)data[OBJ_PALETTE].dat);
  if (!file_select_ex("Enter a file (.maz or .cpn)", filename, "MAZ;CPN", FILENAME_SIZE, SELECTOR_SIZE, SELECTOR_SIZE)) std::exit(0);
  single_or_multi = mode_of(filename);
  if (single_or_multi == MODE_CAMPAIGN) open_campaign();
  if (single_or_multi == MODE_UNKNOWN) std::exit(1);
  show_mouse(nullptr);
  buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  LOCK_VARIABLE(game_time);
  LOCK_FUNCTION(game_timer);
  install_int(game_timer, TIMER_MS);
}
