// Program start-up: the start folder, the library, the datafile, the file selector and the play mode.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/input.h"
#include "render/render.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

int32_t single_or_multi = MODE_UNKNOWN;
FILE *levels;
volatile int window_closed;

static void close_window() { window_closed = 1; }
END_OF_STATIC_FUNCTION(close_window)
static void lose_focus() { focus_lost = 1; }
END_OF_STATIC_FUNCTION(lose_focus)

static constexpr int SELECTOR_SIZE = -1;  // the file selector's classic size
// The selector counts its buffer in the widest characters of the library's text format (UTF-8, up to
// 4 bytes each); given only filename's 150 bytes it would take no more than 36 characters.
static constexpr int SELECTOR_BYTES = FILENAME_SIZE * 4;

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

bool take_chosen_name(const char *chosen) {
  size_t len = std::strlen(chosen);
  if (len >= (size_t)FILENAME_SIZE) return false;
  std::memcpy(filename, chosen, len + 1);
  return true;
}

int32_t mode_of(const char *name) {
  int32_t mode = MODE_UNKNOWN;
  if (find_substring(name, ".MAZ") || find_substring(name, ".maz")) mode = MODE_SINGLE;
  // Kept quirk: a name holding both extensions, anywhere in its path, is a campaign.
  if (find_substring(name, ".CPN") || find_substring(name, ".cpn")) mode = MODE_CAMPAIGN;
  return mode;
}

campaign_status start_campaign() {
  levels = open_regular_file(filename);
  if (levels == nullptr) return CAMPAIGN_MISSING;
  next_status first = read_level_name(levels);
  // Mended: a name that names a folder opens but cannot be read; it is reported like a missing file.
  if (std::ferror(levels) != 0) return CAMPAIGN_MISSING;
  switch (first) {
    case NEXT_OK: return CAMPAIGN_READY;
    // Mended: an empty campaign is reported instead of being loaded as a level.
    case NEXT_NONE: return CAMPAIGN_EMPTY;
    case NEXT_TOO_LONG: return CAMPAIGN_NAME_TOO_LONG;
    case NEXT_ZERO_BYTE: return CAMPAIGN_ZERO_BYTE;
  }
  return CAMPAIGN_EMPTY;
}

void open_campaign() {
  switch (start_campaign()) {
    case CAMPAIGN_READY: return;
    case CAMPAIGN_MISSING: end_with_message(missing_message(filename), 1);
    case CAMPAIGN_EMPTY: end_with_message("\n" + std::string(filename) + " holds no level name.  ", 1);
    case CAMPAIGN_NAME_TOO_LONG:
      end_with_message("\nA level name in " + std::string(filename) + " is longer than " +
                           std::to_string(FILENAME_SIZE - 1) + " characters.  ",
                       1);
    case CAMPAIGN_ZERO_BYTE:
      end_with_message("\nA level name in " + std::string(filename) + " holds a zero byte.  ", 1);
  }
}

void init_all(const char *given) {
  // Mended: without a display the library does not start, and its drivers crashed; now it is a message.
  if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
    // Mended: the library's reason is empty without a display; the reason is then asked of X.
    std::printf("Cannot start the game: %s\n", start_failure_reason(allegro_error).c_str());
    std::fflush(stdout);
    std::exit(1);
  }
  catch_quit_signals();
  install_keyboard();
  install_mouse();
  input_start();
  // Mended: a datafile without the objects the game draws is refused here, not met as a crash in play.
  const char *problem;
  data = load_game_datafile(DATAFILE_NAME, &problem);
  if (data == nullptr) {
    // The missing-datafile message has always ended without a newline; the others are whole lines.
    bool missing = std::strncmp(problem, DATAFILE_MISSING, std::strlen(DATAFILE_MISSING)) == 0;
    std::printf(missing ? "%s" : "%s\n", problem);
    std::fflush(stdout);
    std::exit(1);
  }
  load_settings();
  start_sound(settings.sound, settings.volume);
  open_display(settings.display, settings.scale);
  // Mended: from here on a message that ends the game is shown in the window too, not only printed.
  display_open = true;
  set_window_title("keyhop");
  LOCK_VARIABLE(window_closed);
  LOCK_FUNCTION(close_window);
  set_close_button_callback(close_window);
  // The game goes on in the background as before, but losing the focus pauses play.
  LOCK_VARIABLE(focus_lost);
  LOCK_FUNCTION(lose_focus);
  if (set_display_switch_mode(SWITCH_BACKGROUND) == 0) set_display_switch_callback(SWITCH_OUT, lose_focus);
  show_mouse(screen);
  set_palette((RGB *)data[OBJ_PALETTE].dat);
  char selected[SELECTOR_BYTES] = "";
  if (given == nullptr && !select_file("Enter a file (.maz or .cpn)", selected, "MAZ;CPN", SELECTOR_BYTES,
                                       SELECTOR_SIZE, SELECTOR_SIZE))
    std::exit(0);
  const char *chosen = given != nullptr ? given : selected;
  // Mended: a path the name buffer cannot hold is named and refused, never cut short into another name.
  if (!take_chosen_name(chosen)) {
    end_with_message("\n" + std::string(chosen) + " is longer than " + std::to_string(FILENAME_SIZE - 1) +
                         " characters.  ",
                     1);
  }
  single_or_multi = mode_of(filename);
  if (single_or_multi == MODE_CAMPAIGN) {
    std::string campaign = filename;
    open_campaign();
    offer_saved_progress(campaign);
  }
  // Mended: a name the game does not play ended it silently; the box names the files it plays.
  if (single_or_multi == MODE_UNKNOWN)
    end_with_message("", 1, std::string(filename) + " is neither a level (.maz) nor a campaign (.cpn).");
  show_mouse(nullptr);
  buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}
