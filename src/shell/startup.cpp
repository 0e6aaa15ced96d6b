// Program start-up: the start folder, the library, the datafile, the file selector and the play mode.
#include "shell/startup.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/display_reason.h"
#include "platform/file_system.h"
#include "platform/signals.h"
#include "platform/window.h"
#include "render/render.h"
#include "run/messages.h"
#include "shell/settings.h"
#include "sound/sound.h"
#include "world/world.h"

static void close_window() { window_closed = 1; }
END_OF_STATIC_FUNCTION(close_window)
static void lose_focus() { focus_lost = 1; }
END_OF_STATIC_FUNCTION(lose_focus)

static constexpr int SELECTOR_SIZE = -1;  // the file selector's classic size
// Mended (M18): the selector counts its buffer in the widest characters of the library's text format (UTF-8,
// up to 4 bytes each); given only filename's 150 bytes it would take no more than 36 characters.
static constexpr int SELECTOR_BYTES = FILENAME_SIZE * 4;

void start_directory(const char *argv0, char *dir) {
  dir[0] = '\0';
  const char *slash = std::strrchr(argv0, '/');
  // Mended (M1): a path without '/' or with a folder too long for the buffer leaves the game where it was
  // started.
  if (slash == nullptr) return;
  size_t len = (size_t)(slash - argv0);
  if (len >= (size_t)START_DIR_SIZE) return;
  std::memcpy(dir, argv0, len);
  dir[len] = '\0';
}

bool init_all(const char *given, game_config &config, std::string &chosen, run_outcome &ended) {
  // Mended (M11): without a display the library does not start, and its drivers crashed; now it is a message.
  errno = 0;
  int started = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
  int error = errno;
  // One start in 520, with four games starting at once, failed without a word from the library though the
  // display answered, and the cause could not be made to show again. A start that fails so is tried once
  // more, and a second failure says what the system reported last.
  if (started != 0 && allegro_error[0] == '\0' && display_answers()) {
    errno = 0;
    started = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    error = errno;
  }
  if (started != 0) {
    // Mended (M12): the library's reason is empty without a display; the reason is then asked of X.
    ended = {RUN_FAULT, 1, "Cannot start the game: " + start_failure_reason(allegro_error, error) + "\n", ""};
    return false;
  }
  watch_for_display_loss();
  catch_quit_signals();
  install_keyboard();
  install_mouse();
  input_start();
  // Mended (M7): a datafile without the objects the game draws is refused here, not met as a crash in play.
  const char *problem;
  data = load_game_datafile(DATAFILE_NAME, &problem);
  if (data == nullptr) {
    // The missing-datafile message has always ended without a newline; the others are whole lines.
    bool missing = std::strncmp(problem, DATAFILE_MISSING, std::strlen(DATAFILE_MISSING)) == 0;
    ended = {RUN_FAULT, 1, std::string(problem) + (missing ? "" : "\n"), ""};
    return false;
  }
  config = load_settings();
  start_sound(config.sound, config.volume);
  std::string no_display = open_display(config.display, config.scale);
  if (!no_display.empty()) {
    ended = {RUN_FAULT, 1, no_display, ""};
    return false;
  }
  // Mended (M24): from here on a message that ends the game is shown in the window too, not only printed.
  display_open = true;
  name_window(WINDOW_TITLE);
  LOCK_VARIABLE(window_closed);
  LOCK_FUNCTION(close_window);
  set_close_button_callback(close_window);
  // The game goes on in the background as before, but losing the focus pauses play.
  LOCK_VARIABLE(focus_lost);
  LOCK_FUNCTION(lose_focus);
  if (set_display_switch_mode(SWITCH_BACKGROUND) == 0) set_display_switch_callback(SWITCH_OUT, lose_focus);
  show_mouse(screen);
  set_dialog_colours({COL_BLACK, COL_SELECTED_TEXT, COL_SELECTED_BAR});
  set_palette((RGB *)data[OBJ_PALETTE].dat);
  // The window's icon is the installed icon's picture, at the sizes a desktop shows.
  std::vector<window_icon> icons;
  for (int size : ICON_SIZES) icons.push_back({size, icon_pixels(data, size)});
  set_window_icon(icons, COL_BLACK);
  if (given == nullptr) return ask_for_file("", chosen, ended);
  chosen = given;
  return true;
}

std::string selector_folder(const std::string &path) {
  std::string folder = path.substr(0, path.rfind('/') + 1);
  while (!folder.empty() && !is_folder(folder)) {
    folder.pop_back();
    folder.erase(folder.rfind('/') + 1);
  }
  return folder;
}

bool ask_for_file(const std::string &last, std::string &chosen, run_outcome &ended) {
  char selected[SELECTOR_BYTES] = "";
  std::string folder = selector_folder(last);
  if (folder.size() < sizeof(selected)) std::memcpy(selected, folder.c_str(), folder.size() + 1);
  // A run that failed left its last picture behind the selector.
  show_mouse(nullptr);
  clear_bitmap(screen);
  show_mouse(screen);
  if (!select_file("Enter a file (.maz or .cpn)", selected, "MAZ;CPN", SELECTOR_BYTES, SELECTOR_SIZE,
                   SELECTOR_SIZE)) {
    ended = {RUN_QUIT, quit_signal != 0 ? SIGNAL_STATUS_BASE + quit_signal : 0, "", ""};
    return false;
  }
  chosen = selected;
  return true;
}
