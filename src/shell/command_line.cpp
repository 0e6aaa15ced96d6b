// The command line: --help, --version, and a level or campaign to play instead of asking for one.
#include "shell/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "run/campaign.h"
#include "shell/settings.h"
#include "world/world.h"

static constexpr int EXIT_USAGE = 2;
static constexpr const char *USAGE = "usage: keyhop [--help] [--version] [LEVEL.maz | CAMPAIGN.cpn]\n";

command_rec read_command_line(int argc, char **argv) {
  command_rec cmd{COMMAND_PLAY, false, "", ""};
  bool options_over = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (!options_over && arg == "--") {
      options_over = true;
    } else if (!options_over && (arg == "--help" || arg == "-h")) {
      return {COMMAND_HELP, false, "", ""};
    } else if (!options_over && (arg == "--version" || arg == "-V")) {
      return {COMMAND_VERSION, false, "", ""};
    } else if (!options_over && arg.size() > 1 && arg[0] == '-') {
      return {COMMAND_BAD, false, "", "unknown option " + arg};
    } else if (cmd.has_file) {
      return {COMMAND_BAD, false, "", "more than one file: " + cmd.file + " and " + arg};
    } else {
      cmd.has_file = true;
      cmd.file = arg;
    }
  }
  return cmd;
}

std::string resolve_path(const std::string &folder, const std::string &file) {
  if (!file.empty() && file[0] == '/') return file;
  return folder + "/" + file;
}

// The keys are the defaults; the settings file, named with where it is looked for, can change them.
static void print_help() {
  std::printf("%s", USAGE);
  std::printf(
      "Plays a keyhop level (.maz) or campaign (.cpn); without a file, asks for one.\n"
      "  -h, --help     show this help and leave\n"
      "  -V, --version  show the version and leave\n"
      "\n"
      "Keys: Left and Right walk, Up jumps, Space shoots, P pauses and plays on, Esc quits;\n"
      "on the end screens Enter goes on. A gamepad's stick walks, A jumps, B or X shoots,\n"
      "Start pauses and goes on, Back quits.\n"
      "\n");
  std::string path = settings_path();
  if (path.empty())
    std::printf("Settings (keys, display, sound): none, as neither XDG_CONFIG_HOME nor HOME is set.\n");
  else
    std::printf("Settings (keys, display, sound): %s\n", path.c_str());
}

// Mended (M26): a level or campaign can be given on the command line, not only chosen in the file selector.
bool take_command_line(int argc, char **argv, std::optional<std::string> &given, int &status) {
  command_rec cmd = read_command_line(argc, argv);
  status = 0;
  switch (cmd.kind) {
    case COMMAND_HELP: print_help(); return false;
    case COMMAND_VERSION: std::printf("keyhop %s\n", KEYHOP_VERSION); return false;
    case COMMAND_BAD:
      std::fprintf(stderr, "keyhop: %s\n%s", cmd.bad.c_str(), USAGE);
      status = EXIT_USAGE;
      return false;
    case COMMAND_PLAY: break;
  }
  given.reset();
  if (!cmd.has_file) return true;
  // The game moves into its own folder at start, so a relative name is taken from the caller's folder now.
  char *here = getcwd(nullptr, 0);
  bool found_here = here != nullptr;
  std::string path = found_here ? resolve_path(here, cmd.file) : cmd.file;
  std::free(here);
  struct stat st;
  // A folder is missing as a level, as it is when chosen in the file selector.
  if (!found_here || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    print_missing(path.c_str());
    status = 1;
    return false;
  }
  // Mended (M38): a name without an extension opened a window only to show its box; it is answered here.
  if (mode_of(path.c_str()) == MODE_UNKNOWN) {
    std::fprintf(stderr, "keyhop: %s is neither a level (.maz) nor a campaign (.cpn).\n", path.c_str());
    status = 1;
    return false;
  }
  given = path;
  return true;
}
