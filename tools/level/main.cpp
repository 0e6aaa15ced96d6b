// keyhop-level: builds a level file from its text form, dumps a level file back to text, and generates
// a level from a seed.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "check.h"
#include "files/files.h"
#include "generate.h"
#include "level_text.h"
#include "output.h"

namespace {

// Turns the command line into one build or dump and its result into an exit status. Both commands
// read a size-limited file, convert it through a level_image and only then write, so a failed read
// or conversion produces no output; failures go to standard error.
constexpr int EXIT_USAGE = 2;

constexpr const char *TOOL = "keyhop-level";
constexpr const char *USAGE =
    "usage: keyhop-level build [--strict] LEVEL.lvl LEVEL.maz\n"
    "       keyhop-level dump LEVEL.maz [LEVEL.lvl]\n"
    "       keyhop-level generate [--difficulty easy|normal|hard] [--tries N] SEED OUT.maz\n"
    "       keyhop-level check [--nodes N] LEVEL.maz\n"
    "  --strict       a warning about the level is an error, and no level file is written\n"
    "  generate makes a level from a whole-number SEED (normal by default) that the solver\n"
    "  wins, trying the seeds after SEED, N of them in all (20 by default), while it does\n"
    "  not; the winning run goes beside it to OUT.rep and the waypoints of its way to OUT.way\n"
    "  check looks for a win with the solver, N states a goal at most (300000 by default),\n"
    "  and writes the run it finds beside the level, LEVEL.solved.rep, and its par, LEVEL.par\n"
    "  -h, --help     show this help and leave\n"
    "  -V, --version  show the version and leave\n";

int build(const std::string &in_path, const std::string &out_path, bool strict) {
  file_read read = read_regular_file(in_path, TEXT_MAX_BYTES);
  if (read.status != READ_OK) {
    std::cerr << in_path << ": " << read_failure(read.status, TEXT_MAX_BYTES) << "\n";
    return EXIT_FAILURE;
  }
  const std::string &text = read.bytes;
  // Static storage keeps the grid and enemy records off the stack.
  static level_image level;
  std::string error;
  if (!parse_level(text, level, error)) {
    // No space after the colon, since error starts with its own position: "a.lvl:3:7: message".
    std::cerr << in_path << ":" << error << "\n";
    return EXIT_FAILURE;
  }
  std::vector<std::string> warnings = level_warnings(level);
  // Every warning is printed before strict ends the build, so one run shows them all.
  for (const std::string &w : warnings)
    std::cerr << in_path << (strict ? ": error: " : ": warning: ") << w << "\n";
  if (strict && !warnings.empty()) return EXIT_FAILURE;
  if (!write_output_file(out_path, encode_level(level), error)) {
    std::cerr << out_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int dump(const std::string &in_path, const char *out_path) {
  // Mended (M33): the whole file was read before its size was looked at, so a device or a huge file filled
  // the memory; no more than one byte past a level file's size is read now.
  file_read read = read_regular_file(in_path, LEVEL_BYTES);
  if (read.status != READ_OK) {
    std::cerr << in_path << ": "
              << (read.status == READ_TOO_LARGE
                      ? "is longer than a level file, which is " + std::to_string(LEVEL_BYTES) + " bytes"
                      : read_failure(read.status, LEVEL_BYTES))
              << "\n";
    return EXIT_FAILURE;
  }
  const std::string &bytes = read.bytes;
  static level_image level;
  std::string error;
  // The read limit stops only files that are too long; a shorter one gets this far and is refused
  // here.
  if (!decode_level(bytes, level, error)) {
    std::cerr << in_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  std::string text = format_level(level);
  if (out_path == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return EXIT_SUCCESS;
  }
  if (!write_output_file(out_path, text, error)) {
    std::cerr << out_path << ": " << error << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int run_command(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "build") == 0) {
    bool strict = argc == 5 && std::strcmp(argv[2], "--strict") == 0;
    if (argc == 4 || strict) return build(argv[argc - 2], argv[argc - 1], strict);
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dump") == 0)
    return dump(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) {
    int status = check_command(argc, argv);
    if (status >= 0) return status;
  }
  if (argc >= 2 && std::strcmp(argv[1], "generate") == 0) {
    int status = generate_command(argc, argv);
    if (status >= 0) return status;
  }
  std::cerr << USAGE;
  return EXIT_USAGE;
}

}  // namespace

int main(int argc, char **argv) {
  int answered = answer_help_or_version(argc, argv, TOOL, USAGE);
  // A negative value means neither was asked for; otherwise it is the exit status.
  if (answered >= 0) return answered;
  int status = run_command(argc, argv);
  // Runs after a failed command too, and its own failure turns a successful status into
  // EXIT_FAILURE.
  return finish_standard_output(TOOL) ? status : EXIT_FAILURE;
}
