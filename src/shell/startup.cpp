// Program start-up: the start folder, the library, the datafile, the file selector and the play mode.
#include "shell/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "input/input.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "render/draw.h"
#include "render/overlay.h"
#include "run/messages.h"
#include "shell/settings.h"
#include "sound/sound.h"
#include "world/world.h"

// Mended (M18): the selector counts its buffer in the widest characters of the library's text format (UTF-8,
// up to 4 bytes each); given only filename's 150 bytes it would take no more than 36 characters.
static constexpr int SELECTOR_BYTES = FILENAME_SIZE * 4;

void start_directory(const char *argv0, char *dir) {
  dir[0] = '\0';
  const char *slash = nullptr;
  for (const char *c = argv0; *c != '\0'; c++)
    if (std::strchr(PATH_SEPARATORS, *c) != nullptr) slash = c;
  // Mended (M1): a path without '/' or with a folder too long for the buffer leaves the game where it was
  // started.
  if (slash == nullptr) return;
  size_t len = (size_t)(slash - argv0);
  if (len >= (size_t)START_DIR_SIZE) return;
  std::memcpy(dir, argv0, len);
  dir[len] = '\0';
}

bool init_all(const char *given, game_config &config, std::string &chosen, run_outcome &ended) {
  platform &desktop = desktop_platform();
  use_platform(desktop);
  // Mended (M11): without a display the library does not start, and its drivers crashed; now it is a message.
  std::string why;
  if (!desktop.start(why)) {
    ended = {RUN_FAULT, 1, "Cannot start the game: " + why + "\n", ""};
    return false;
  }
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
  std::string no_display = desktop.open_window(config.display, config.scale, WINDOW_TITLE);
  if (!no_display.empty()) {
    ended = {RUN_FAULT, 1, no_display, ""};
    return false;
  }
  // Mended (M24): from here on a message that ends the game is shown in the window too, not only printed.
  display_open = true;
  desktop.set_dialog_colours({COL_BLACK, COL_SELECTED_TEXT, COL_SELECTED_BAR});
  desktop.set_palette(game_palette());
  // The window's icon is the installed icon's picture, at the sizes a desktop shows.
  std::vector<window_icon> icons;
  for (int size : ICON_SIZES) icons.push_back({size, icon_pixels(data, size)});
  desktop.set_window_icon(icons, COL_BLACK);
  if (given == nullptr) return ask_for_file("", chosen, ended);
  chosen = given;
  return true;
}

std::string selector_folder(const std::string &path) {
  std::string folder = path.substr(0, path.find_last_of(PATH_SEPARATORS) + 1);
  while (!folder.empty() && !is_folder(folder)) {
    folder.pop_back();
    folder.erase(folder.find_last_of(PATH_SEPARATORS) + 1);
  }
  return folder;
}

bool ask_for_file(const std::string &last, std::string &chosen, run_outcome &ended) {
  char selected[SELECTOR_BYTES] = "";
  std::string folder = selector_folder(last);
  if (folder.size() < sizeof(selected)) std::memcpy(selected, folder.c_str(), folder.size() + 1);
  // A run that failed left its last picture behind the selector.
  the_platform().blank_window();
  if (!the_platform().select_file("Enter a file (.maz or .cpn)", selected, "MAZ;CPN", SELECTOR_BYTES)) {
    ended = {RUN_QUIT, quit_signal != 0 ? SIGNAL_STATUS_BASE + quit_signal : 0, "", ""};
    return false;
  }
  chosen = selected;
  return true;
}
