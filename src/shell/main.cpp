// The program's entry: the command line, its own folder as working folder, start-up, level after level.
#include <allegro.h>
#include <unistd.h>

#include "run/game_loop.h"
#include "run/messages.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "world/world.h"

int main(int argc, char **argv) {
  std::optional<std::string> given = take_command_line(argc, argv);
  char start_dir[START_DIR_SIZE];
  start_directory(argc > 0 ? argv[0] : "", start_dir);
  // A failed change leaves the game in the folder it was started in.
  [[maybe_unused]] int changed = start_dir[0] != '\0' ? chdir(start_dir) : -1;
  init_all(given ? given->c_str() : nullptr);
  for (;;) {
    init_level();
    play_game();
    clear(screen);
  }
}
END_OF_MAIN()
