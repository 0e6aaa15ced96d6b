// keyhop-level generate: a level from a seed, written with the waypoints of its way beside it.
#include "generate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "generate/generate.h"
#include "output.h"

namespace {

// A seed is a decimal number of 64 bits at most.
bool read_seed(const char *text, uint64_t &seed) {
  if (text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char *end;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seed = value;
  return true;
}

// OUT.maz's waypoints go to OUT.way.
std::string beside(const std::string &path, const char *extension) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + extension;
}

}  // namespace

int generate_command(int argc, char **argv) {
  difficulty d = DIFFICULTY_NORMAL;
  int i = 2;
  if (i + 1 < argc && std::strcmp(argv[i], "--difficulty") == 0) {
    if (!difficulty_of(argv[i + 1], d)) {
      std::cerr << "keyhop-level: the difficulty is easy, normal or hard, not '" << argv[i + 1] << "'\n";
      return EXIT_FAILURE;
    }
    i += 2;
  }
  if (argc - i != 2) return -1;
  uint64_t seed;
  if (!read_seed(argv[i], seed)) {
    std::cerr << "keyhop-level: the seed is a whole number from 0 to 18446744073709551615, not '" << argv[i]
              << "'\n";
    return EXIT_FAILURE;
  }
  std::string out_path = argv[i + 1];
  static generated_level level;
  generate_level(seed, d, level);
  std::string error;
  if (!write_output_file(out_path, generated_level_bytes(level), error)) {
    std::cerr << out_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  std::string way_path = beside(out_path, ".way");
  if (!write_output_file(way_path, route_text(level.route), error)) {
    std::cerr << way_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  std::cout << "level " << out_path << ": seed " << seed << ", " << difficulty_name(d) << ", " << level.rooms
            << " rooms, generator " << GENERATOR_VERSION << "\n";
  return EXIT_SUCCESS;
}
