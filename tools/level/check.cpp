// keyhop-level check: the solver on a level with no waypoints; a winning run found is written beside the
// level, NAME.solved.rep, with its par, NAME.par.
#include "check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output.h"
#include "platform/file_system.h"
#include "render/overlay.h"
#include "shell/par.h"
#include "shell/solver.h"
#include "solve_start.h"

namespace {

constexpr const char *SOLVED_EXTENSION = ".solved.rep";

// NAME.maz's winning run goes to NAME.solved.rep; a name without .maz has it added.
std::string solved_path(const std::string &level) {
  std::string par = par_path(level);
  return par.substr(0, par.size() - std::strlen(".par")) + SOLVED_EXTENSION;
}

// A whole number of states from 1 up.
bool read_nodes(const char *text, int &nodes) {
  char *end;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || end == text || value < 1 || value > 100000000) return false;
  nodes = static_cast<int>(value);
  return true;
}

}  // namespace

int check_command(int argc, char **argv) {
  solve_options options;
  int at = 2;
  if (at + 1 < argc && std::strcmp(argv[at], "--nodes") == 0) {
    if (!read_nodes(argv[at + 1], options.nodes)) return -1;
    at += 2;
  }
  if (at + 1 != argc || std::strncmp(argv[at], "--", 2) == 0) return -1;
  const std::string level = argv[at];
  std::string problem;
  if (!start_solver(argv[0], problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return EXIT_FAILURE;
  }
  solve_result found = solve_level(level, {}, options);
  if (!found.started) {
    std::fprintf(stderr, "%s\n", found.problem.c_str());
    return EXIT_FAILURE;
  }
  if (!found.won) {
    std::printf("no win found within %d nodes\n", options.nodes);
    return EXIT_FAILURE;
  }
  std::string name = level.substr(level.find_last_of(PATH_SEPARATORS) + 1);
  std::string replay = "# A run of " + name +
                       " from program start, found by keyhop-level check: " + std::to_string(found.frames) +
                       " frames.\n" + found.runs;
  std::string error;
  for (const auto &[path, text] :
       {std::pair{solved_path(level), replay},
        std::pair{par_path(level), par_text(name, found.level_hash, found.frames)}})
    if (!write_output_file(path, text, error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      return EXIT_FAILURE;
    }
  std::printf("can be won: %s s\nreplay: %s\npar: %s\n", time_text(found.frames).c_str(),
              solved_path(level).c_str(), par_path(level).c_str());
  return EXIT_SUCCESS;
}
