// keyhop-solve: finds a winning replay for a level by searching runs of held keys through the game's
// own frame, guided by waypoints that the level's author gives.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "files/files.h"
#include "output.h"
#include "platform/file_system.h"
#include "render/display.h"
#include "run/reset.h"
#include "shell/solver.h"
#include "solve_start.h"

namespace {

constexpr int EXIT_USAGE = 2;

constexpr const char *TOOL = "keyhop-solve";
constexpr const char *USAGE =
    "usage: keyhop-solve [--step N] [--nodes N] [--greed W] [--revisits N] LEVEL.maz [WAYPOINTS]\n"
    "  WAYPOINTS has one goal a line, reached in order: 'COL0 ROW0 COL1 ROW1' (standing in\n"
    "  those cells), the same with 'air' after it (anywhere in them), or 'exit'. Without\n"
    "  them the solver goes for the keys, doors and exit in an order of its own.\n"
    "  The replay goes to standard output.\n"
    "  -h, --help     show this help and leave\n"
    "  -V, --version  show the version and leave\n";

void usage() { std::fputs(USAGE, stderr); }

}  // namespace

int main(int argc, char **argv) {
  int answered = answer_help_or_version(argc, argv, TOOL, USAGE);
  if (answered >= 0) return answered;
  solve_options opt;
  std::vector<std::string> names;
  bool bad_option = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--step" && has_value)
      opt.step = std::atoi(argv[++i]);
    else if (arg == "--nodes" && has_value)
      opt.nodes = std::atoi(argv[++i]);
    else if (arg == "--greed" && has_value)
      opt.greed = std::atof(argv[++i]);
    else if (arg == "--revisits" && has_value)
      opt.revisits = std::atoi(argv[++i]);
    else if (arg.rfind("--", 0) == 0)
      bad_option = true;
    else
      names.push_back(arg);
  }
  if (bad_option || names.empty() || names.size() > 2 || opt.step < 1 || opt.nodes < 1 || opt.revisits < 1) {
    usage();
    return EXIT_USAGE;
  }
  std::vector<solve_goal> goals;
  if (names.size() == 2) {
    std::string error;
    file_read read = read_regular_file(names[1], TEXT_MAX_BYTES);
    if (read.status != READ_OK) {
      std::fprintf(stderr, "%s: %s\n", names[1].c_str(), read_failure(read.status, TEXT_MAX_BYTES).c_str());
      return EXIT_FAILURE;
    }
    if (!parse_waypoints(read.bytes, goals, error)) {
      std::fprintf(stderr, "%s:%s\n", names[1].c_str(), error.c_str());
      return EXIT_FAILURE;
    }
  }
  std::string problem;
  if (!start_solver(argv[0], problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return EXIT_FAILURE;
  }
  solve_result found = solve_level(names[0], goals, opt);
  if (!found.started) {
    std::fprintf(stderr, "%s\n", found.problem.c_str());
    return found.status;
  }
  for (size_t g = 0; g < found.waypoints.size(); g++) {
    const solve_waypoint &w = found.waypoints[g];
    std::fprintf(stderr, "waypoint %zu %s at frame %ld, x=%d y=%d\n", g + 1,
                 w.reached ? "reached" : "NOT reached", w.frame, w.x, w.y);
  }
  std::string level_name = names[0].substr(names[0].find_last_of(PATH_SEPARATORS) + 1);
  std::printf("# A run of %s from program start, found by keyhop-solve: %ld frames%s.\n", level_name.c_str(),
              found.frames, found.won ? "" : ", NOT reaching every waypoint");
  std::fputs(found.runs.c_str(), stdout);
  return finish_standard_output(TOOL) && found.won ? EXIT_SUCCESS : EXIT_FAILURE;
}
