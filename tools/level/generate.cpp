// keyhop-level generate: a level from a seed, won by the solver before it is kept, written with its
// winning run and the waypoints of its way beside it.
#include "generate.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "datafile/datafile.h"
#include "output.h"
#include "platform/file_system.h"
#include "render/display.h"
#include "render/overlay.h"
#include "run/reset.h"
#include "shell/daily.h"
#include "shell/startup.h"

namespace {

// A seed, or a count, is a decimal number of 64 bits at most.
bool read_seed(const char *text, uint64_t &seed) {
  if (text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char *end;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seed = value;
  return true;
}

// OUT.maz's waypoints go to OUT.way, its run to OUT.rep.
std::string beside(const std::string &path, const char *extension) {
  size_t slash = path.find_last_of(PATH_SEPARATORS);
  size_t dot = path.find_last_of('.');
  bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? path.substr(0, dot) : path) + extension;
}

// The library, without drivers, and the datafile beside this program, which the solver's frames draw with.
bool start_for_solver(const char *argv0) {
  install_allegro(SYSTEM_NONE, &errno, atexit);
  char program_dir[START_DIR_SIZE];
  start_directory(argv0, program_dir);
  std::string datafile =
      program_dir[0] != '\0' ? std::string(program_dir) + "/" + DATAFILE_NAME : DATAFILE_NAME;
  const char *problem;
  data = load_game_datafile(datafile.c_str(), &problem);
  if (data == nullptr) {
    std::cerr << problem << "\n";
    return false;
  }
  open_memory_screen();
  reset_run();
  return true;
}

}  // namespace

int generate_command(int argc, char **argv) {
  difficulty d = DIFFICULTY_NORMAL;
  int tries = CHECK_TRIES;
  int i = 2;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (std::strcmp(argv[i], "--difficulty") == 0) {
      if (!difficulty_of(argv[i + 1], d)) {
        std::cerr << "keyhop-level: the difficulty is easy, normal or hard, not '" << argv[i + 1] << "'\n";
        return EXIT_FAILURE;
      }
    } else if (std::strcmp(argv[i], "--tries") == 0) {
      uint64_t n;
      if (!read_seed(argv[i + 1], n) || n < 1 || n > CHECK_TRIES) {
        std::cerr << "keyhop-level: --tries takes a whole number from 1 to " << CHECK_TRIES << ", not '"
                  << argv[i + 1] << "'\n";
        return EXIT_FAILURE;
      }
      tries = static_cast<int>(n);
    } else {
      return -1;
    }
  }
  if (argc - i != 2) return -1;
  uint64_t seed;
  if (!read_seed(argv[i], seed)) {
    std::cerr << "keyhop-level: the seed is a whole number from 0 to 18446744073709551615, not '" << argv[i]
              << "'\n";
    return EXIT_FAILURE;
  }
  std::string out_path = argv[i + 1];
  if (!start_for_solver(argv[0])) return EXIT_FAILURE;
  auto write = [&out_path](const std::string &bytes, std::string &why) {
    if (write_output_file(out_path, bytes, why)) return true;
    why = out_path + ": " + why;
    return false;
  };
  int given_up = 0;
  auto skipped = [&given_up, tries](uint64_t seed_given_up, const solve_result &solved) {
    std::cerr << "keyhop-level: seed " << seed_given_up << ": no win found within " << CHECK_NODES
              << " nodes for waypoint " << solved.waypoints.size();
    if (++given_up < tries) std::cerr << "; trying seed " << seed_given_up + 1;
    std::cerr << "\n";
  };
  checked_level checked;
  std::string why;
  bool won = make_checked_level(seed, d, out_path, write, skipped, checked, why, tries);
  // The waypoints of the last level written, won or not, for a look at it with keyhop-solve.
  static generated_level level;
  generate_level(checked.seed, d, level);
  std::string replay_path = beside(out_path, ".rep"), way_path = beside(out_path, ".way"), way_why;
  bool way_written = write_output_file(way_path, route_text(level.route), way_why);
  if (!won || !way_written) {
    std::cerr << "keyhop-level: " << (won ? way_why : why) << "\n";
    return EXIT_FAILURE;
  }
  std::string replay = "# keyhop-level generate: the solver's winning run of seed " +
                       std::to_string(checked.seed) + ", " + difficulty_name(d) + ", " +
                       std::to_string(checked.solved.frames) + " frames\n" + checked.solved.runs;
  if (!write_output_file(replay_path, replay, why)) {
    std::cerr << "keyhop-level: " << why << "\n";
    return EXIT_FAILURE;
  }
  std::cout << out_path << ": seed " << checked.seed << ", " << difficulty_name(d) << ", " << level.rooms
            << " rooms, generator " << GENERATOR_VERSION << "; won by the solver in "
            << time_text(checked.solved.frames) << " s (" << checked.solved.frames << " frames), its run in "
            << replay_path << "\n";
  return EXIT_SUCCESS;
}
