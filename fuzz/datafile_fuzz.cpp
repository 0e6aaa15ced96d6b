// Fuzz target, fast: a datafile from arbitrary bytes through the check that guards the library's loader,
// and the loader itself whenever the check lets the file through.
#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafile/datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  // The file lives in memory, so that a run costs no disk; the loaders open it by its name in /proc.
  static int fd = -1;
  static std::string path;
  if (fd < 0) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fd = memfd_create("datafile", 0);
    if (fd < 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, bytes, size, 0) != (ssize_t)size)) std::abort();
  const char *problem = nullptr;
  DATAFILE *d = load_game_datafile(path.c_str(), &problem);
  // Either a loaded datafile with every object the game draws, or one line that says why not.
  if (problem == nullptr || (d != nullptr) != (problem[0] == '\0') || std::strchr(problem, '\n') != nullptr)
    std::abort();
  if (d != nullptr) {
    if (datafile_problem(d)[0] != '\0') std::abort();
    unload_datafile(d);
  }
  return 0;
}
