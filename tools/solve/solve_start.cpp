// The solver's start in a tool: the library without drivers, the checked datafile, a memory screen.
#include "solve_start.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "datafile/datafile.h"
#include "render/display.h"
#include "run/reset.h"
#include "shell/startup.h"

bool start_solver(const char *argv0, std::string &problem) {
  install_allegro(SYSTEM_NONE, &errno, atexit);
  // The datafile beside this program is checked as the game checks it, though the search draws nothing.
  char program_dir[START_DIR_SIZE];
  start_directory(argv0, program_dir);
  std::string datafile =
      program_dir[0] != '\0' ? std::string(program_dir) + "/" + DATAFILE_NAME : DATAFILE_NAME;
  // Mended (M9): the solver loaded the datafile without the game's checks and crashed on a broken one.
  const char *why;
  data = load_game_datafile(datafile.c_str(), &why);
  if (data == nullptr) {
    problem = why;
    return false;
  }
  open_memory_screen();
  reset_run();
  return true;
}
