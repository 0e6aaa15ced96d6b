// The tools' standard output and the end of their output files: every write error reported, and the
// --help and --version every tool answers.
#include "output.h"

#include <cerrno>
#include <cstring>

// "cannot be written", with the system's reason when it gave one: a write that failed earlier in a
// buffered stream may have left none.
std::string cannot_write(int error_number) {
  return error_number == 0 ? "cannot be written"
                           : std::string("cannot be written: ") + std::strerror(error_number);
}

bool close_output(FILE *file, std::string &error) {
  errno = 0;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  int flush_errno = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    flush_errno = errno;
  }
  if (!ok) error = cannot_write(flush_errno);
  return ok;
}

// Mended (M46): a tool printing onto a full disk or /dev/full ended with status 0 and its output gone.
bool finish_standard_output(const char *tool) {
  errno = 0;
  bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  int lost_errno = errno;
  if (std::fclose(stdout) != 0 && ok) {
    ok = false;
    lost_errno = errno;
  }
  if (!ok) std::fprintf(stderr, "%s: standard output %s\n", tool, cannot_write(lost_errno).c_str());
  return ok;
}

int answer_help_or_version(int argc, char **argv, const char *tool, const char *usage) {
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // The short forms as the game takes them.
    if (arg != "--help" && arg != "-h" && arg != "--version" && arg != "-V") continue;
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
    } else {
      std::printf("%s %s\n", tool, KEYHOP_VERSION);
    }
    return finish_standard_output(tool) ? 0 : 1;
  }
  return -1;
}
