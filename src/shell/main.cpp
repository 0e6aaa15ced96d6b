// The program's entry: the command line, its own folder as working folder, start-up, the run (played,
// recorded or watched), the file selector again after a chosen name that could not be played, and the
// program's end with the run's status and message.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/display_reason.h"
#include "platform/file_system.h"
#include "run/messages.h"
#include "run/reset.h"
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/daily.h"
#include "shell/game_screen.h"
#include "shell/settings.h"
#include "shell/startup.h"

// The box's focus follows the pointer, so Enter is made the OK button's own key as well.
static constexpr int KEY_ENTER_CHAR = '\r';

// The printed words go to standard output as they stand and, while the display is open, the message's
// words appear in the library's alert box, which the player closes with Enter, Esc or a click. The status
// to end with: the outcome's, or a signal's own when one came while the box was open.
static int tell(const run_outcome &ended, const game_config &config) {
  std::fputs(ended.printed.c_str(), stdout);
  std::fflush(stdout);
  int status = ended.status;
  if (display_open && display_lost == 0 && !ended.words().empty()) {
    ask_in_box(config, ended.words(), "OK", nullptr, KEY_ENTER_CHAR, 0);
    if (quit_signal != 0) status = SIGNAL_STATUS_BASE + quit_signal;
  }
  return status;
}

// The end of the program. Mended (M52): once the display is gone the library's exit waits for ever on its
// own locks, and there is nothing left on the display to restore: the game says so in one line and leaves
// without it, with status 1, whatever came after (a signal included).
[[noreturn]] static void leave(int status) {
  if (display_lost != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "keyhop: %s\n", display_loss_words().c_str());
    std::_Exit(1);
  }
  std::exit(status);
}

int main(int argc, char **argv) {
  std::optional<std::string> given;
  int status;
  command_rec cmd;
  if (!take_command_line(argc, argv, given, status, cmd)) std::exit(status);
  std::vector<key_run> watched;
  std::string why;
  bool watching = !cmd.watch.empty() || cmd.best;
  if (!cmd.record.empty()) why = recording_refusal(cmd.record, cmd.has_file ? cmd.file : "");
  // The level of the day is known once the settings are read, with the window: its replay is read then.
  if (!why.empty() || (watching && !cmd.daily && !read_watched(cmd, watched, why))) {
    std::fprintf(stderr, "keyhop: %s\n", why.c_str());
    std::exit(1);
  }
  char start_dir[START_DIR_SIZE];
  start_directory(argc > 0 ? argv[0] : "", start_dir);
  // A failed change leaves the game in the folder it was started in.
  [[maybe_unused]] bool changed = start_dir[0] != '\0' && change_folder(start_dir);
  std::string chosen;
  run_outcome ended;
  // The settings, read once at start; every run and its screen look at this one value.
  game_config config = default_config();
  if (!init_all(given ? given->c_str() : cmd.daily ? "" : nullptr, config, chosen, ended))
    leave(tell(ended, config));
  long par_frames = -1;
  if (cmd.daily) {
    if (!open_daily(cmd, config.daily, chosen, par_frames, ended)) leave(tell(ended, config));
    // The level of the day is played against the clock.
    config.timer = true;
    if (watching && !read_watched(cmd, watched, why))
      leave(tell({RUN_FAULT, 1, "keyhop: " + why + "\n", ""}, config));
    given = chosen;
  }
  for (;;) {
    // A name chosen in the selector may be where the recording was to go.
    std::string refused = cmd.record.empty() ? "" : recording_refusal(cmd.record, chosen);
    if (refused.empty())
      ended = play_in_window(cmd, config, chosen, std::move(watched), par_frames);
    else
      ended = {RUN_FAULT, 1, "keyhop: " + refused + "\n", ""};
    status = tell(ended, config);
    // Mended (M51): a name chosen in the file selector that could not be played (missing, without an
    // extension, an unreadable campaign, a campaign's missing next level) ended the game after its box.
    // The selector comes back on that name's folder, and leaving it ends the game with the failure's status.
    // A name from the command line, the window closed or a signal still end the game.
    if (given || ended.end != RUN_FAULT || status != ended.status || window_closed) leave(status);
    run_outcome left;
    if (!ask_for_file(chosen, chosen, left)) leave(quit_signal != 0 ? left.status : status);
    reset_play();
  }
}
