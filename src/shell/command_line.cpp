// The command line: --help, --version, --record, --watch, --daily, and a level or campaign to play
// instead of asking for one.
#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "actions/actions.h"
#include "input/input.h"
#include "platform/file_system.h"
#include "run/campaign.h"
#include "shell/daily.h"
#include "shell/settings.h"
#include "world/world.h"

static constexpr int EXIT_USAGE = 2;
static constexpr const char *USAGE =
    "usage: keyhop [--help] [--version] [--record FILE.rep] [LEVEL.maz | CAMPAIGN.cpn]\n"
    "       keyhop --watch FILE.rep LEVEL.maz | CAMPAIGN.cpn\n"
    "       keyhop --watch --best LEVEL.maz\n"
    "       keyhop [--record FILE.rep | --watch FILE.rep | --watch --best] --daily [YYYY-MM-DD]\n";

// A command line that asks for nothing but kind, with why when it is bad.
static command_rec only(command_kind kind, const std::string &why = "") {
  return {kind, false, "", why, "", "", false, false, ""};
}

command_rec read_command_line(int argc, char **argv) {
  command_rec cmd = only(COMMAND_PLAY);
  bool options_over = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (!options_over && arg == "--") {
      options_over = true;
    } else if (!options_over && (arg == "--help" || arg == "-h")) {
      return only(COMMAND_HELP);
    } else if (!options_over && (arg == "--version" || arg == "-V")) {
      return only(COMMAND_VERSION);
    } else if (!options_over && (arg == "--record" || arg == "--watch")) {
      bool best = arg == "--watch" && i + 1 < argc && std::string(argv[i + 1]) == "--best";
      if (best) {
        cmd.best = true;
        i++;
      } else if (i + 1 >= argc) {
        return only(COMMAND_BAD, arg + " needs a replay file");
      } else {
        (arg == "--record" ? cmd.record : cmd.watch) = argv[++i];
      }
    } else if (!options_over && arg == "--daily") {
      cmd.daily = true;
      // A date after it is the day's: a word of digits and dashes is taken as one, and must be a day.
      std::string next = i + 1 < argc ? argv[i + 1] : "";
      if (!next.empty() && next.find_first_not_of("0123456789-") == std::string::npos) {
        calendar_date date;
        if (!read_date(next, date))
          return only(COMMAND_BAD, "--daily takes a day as YYYY-MM-DD, not " + next);
        cmd.date = next;
        i++;
      }
    } else if (!options_over && arg.size() > 1 && arg[0] == '-') {
      return only(COMMAND_BAD, "unknown option " + arg);
    } else if (cmd.has_file) {
      return only(COMMAND_BAD, "more than one file: " + cmd.file + " and " + arg);
    } else {
      cmd.has_file = true;
      cmd.file = arg;
    }
  }
  bool watching = !cmd.watch.empty() || cmd.best;
  if (watching && !cmd.record.empty()) return only(COMMAND_BAD, "--record and --watch go apart");
  if (cmd.daily && cmd.has_file)
    return only(COMMAND_BAD, "--daily plays the level of the day, not " + cmd.file);
  if (watching && !cmd.has_file && !cmd.daily)
    return only(COMMAND_BAD, "--watch needs a level or a campaign");
  if (cmd.best && !cmd.daily && mode_of(cmd.file.c_str()) != MODE_SINGLE)
    return only(COMMAND_BAD, "--watch --best needs a level (.maz)");
  return cmd;
}

std::string resolve_path(const std::string &folder, const std::string &file) {
  if (std::filesystem::path(file).is_absolute()) return file;
  return folder + PATH_SEPARATOR + file;
}

// The keys are the defaults; the settings file, named with where it is looked for, can change them.
static void print_help() {
  std::printf("%s", USAGE);
  std::printf(
      "Plays a keyhop level (.maz) or campaign (.cpn); without a file, asks for one.\n"
      "  -h, --help                show this help and leave\n"
      "  -V, --version             show the version and leave\n"
      "  --record FILE.rep         play as usual, writing every frame's actions and the run's\n"
      "                            result to FILE.rep, for keyhop-replay and --watch\n"
      "  --watch FILE.rep          play a replay in the window: Esc ends it, P pauses,\n"
      "                            Space held plays four times as fast\n"
      "  --watch --best LEVEL.maz  play the best run kept for the level\n"
      "  --daily [YYYY-MM-DD]      play the level of the day (today by default), made for\n"
      "                            the date and the difficulty setting, with the timer and\n"
      "                            the par; with --watch --best, watch its best run\n"
      "\n"
      "Keys and gamepad buttons, as they are until the settings change them:\n");
  for (const action_fact &f : ACTION_FACTS)
    std::printf("  %-8s %-27s %s\n", key_label(key_code_of(f.key)).c_str(), pad_words(f).c_str(), f.help);
  std::printf("\n");
  std::string path = settings_path();
  if (path.empty())
    std::printf("Settings (keys, display, sound): none, as neither XDG_CONFIG_HOME nor HOME is set.\n");
  else
    std::printf("Settings (keys, display, sound): %s\n", path.c_str());
}

// Mended (M60): help and the version printed onto a full disk or a closed output ended with status 0.
static int finish_standard_output() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "keyhop: standard output cannot be written: %s\n", std::strerror(errno));
  return 1;
}

// Mended (M26): a level or campaign can be given on the command line, not only chosen in the file selector.
bool take_command_line(int argc, char **argv, std::optional<std::string> &given, int &status,
                       command_rec &cmd) {
  cmd = read_command_line(argc, argv);
  status = 0;
  switch (cmd.kind) {
    case COMMAND_HELP:
      print_help();
      status = finish_standard_output();
      return false;
    case COMMAND_VERSION:
      std::printf("keyhop %s\n", KEYHOP_VERSION);
      status = finish_standard_output();
      return false;
    case COMMAND_BAD:
      std::fprintf(stderr, "keyhop: %s\n%s", cmd.bad.c_str(), USAGE);
      status = EXIT_USAGE;
      return false;
    case COMMAND_PLAY: break;
  }
  given.reset();
  // The game moves into its own folder at start, so a relative name is taken from the caller's folder now.
  std::string here = working_folder();
  bool found_here = !here.empty();
  std::string path = found_here ? resolve_path(here, cmd.file) : cmd.file;
  for (std::string *replay : {&cmd.record, &cmd.watch})
    if (found_here && !replay->empty()) *replay = resolve_path(here, *replay);
  if (!cmd.has_file) return true;
  // A folder is missing as a level, as it is when chosen in the file selector.
  if (!found_here || !path_exists(path) || is_folder(path)) {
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
  // Mended (M61): a pipe, a device or a socket given as the level opened the window only to show its box
  // there, or waited on the pipe; it is answered here, as a missing file is.
  opened_file opened = open_for_reading(path);
  file_kind kind = opened.kind;
  close_file(opened.handle);
  if (opened.handle >= 0 && kind != FILE_REGULAR) {
    std::fprintf(stderr,
                 "keyhop: %s is not a plain file (a pipe, a device or a socket); levels and campaigns are "
                 "read only from plain files.\n",
                 path.c_str());
    status = 1;
    return false;
  }
  given = path;
  cmd.file = path;
  return true;
}
