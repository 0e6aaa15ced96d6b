// The program's entry: the command line, its own folder as working folder, start-up, one run (played,
// recorded or watched), and the program's end with the run's status and message.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "input/input.h"
#include "run/messages.h"
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/game_screen.h"
#include "shell/startup.h"

// The box's focus follows the pointer, so Enter is made the OK button's own key as well.
static constexpr int KEY_ENTER_CHAR = '\r';

// The printed words go to standard output as they stand and, while the display is open, the message's
// words appear in the library's alert box, which the player closes with Enter, Esc or a click; a signal
// that comes while it is open ends the program with its own status.
[[noreturn]] static void end_program(const run_outcome &ended) {
  std::fputs(ended.printed.c_str(), stdout);
  std::fflush(stdout);
  int status = ended.status;
  if (display_open && !ended.words().empty()) {
    ask_in_box(ended.words(), "OK", nullptr, KEY_ENTER_CHAR, 0);
    if (quit_signal != 0) status = SIGNAL_STATUS_BASE + quit_signal;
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
  if ((!cmd.watch.empty() || cmd.best) && !read_watched(cmd, watched, why)) {
    std::fprintf(stderr, "keyhop: %s\n", why.c_str());
    std::exit(1);
  }
  char start_dir[START_DIR_SIZE];
  start_directory(argc > 0 ? argv[0] : "", start_dir);
  // A failed change leaves the game in the folder it was started in.
  [[maybe_unused]] int changed = start_dir[0] != '\0' ? chdir(start_dir) : -1;
  std::string chosen;
  run_outcome ended;
  if (init_all(given ? given->c_str() : nullptr, chosen, ended)) {
    ended = play_in_window(cmd, chosen, std::move(watched));
  }
  end_program(ended);
}
END_OF_MAIN()
