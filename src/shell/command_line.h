// The command line: --help, --version, --record, --watch, --daily, and a level or campaign to play
// instead of asking for one.
#pragma once

#include <optional>
#include <string>

// What the command line asks for: play (FILE, or the file selector without one), help, the version,
// or nothing sensible (bad names why).
enum command_kind { COMMAND_PLAY, COMMAND_HELP, COMMAND_VERSION, COMMAND_BAD };
struct command_rec {
  command_kind kind;
  bool has_file;
  std::string file;
  std::string bad;
  std::string record;  // --record FILE: every frame's actions written to FILE
  std::string watch;   // --watch FILE: FILE's replay played in the window
  bool best = false;   // --watch --best: the level's best run played in the window
  bool daily = false;  // --daily [DATE]: the level of the day played instead of a FILE
  std::string date;    // its YYYY-MM-DD, checked; empty for today
};
command_rec read_command_line(int argc, char **argv);
// file as seen from folder; an absolute file is kept as it is.
std::string resolve_path(const std::string &folder, const std::string &file);
// The command line as the game takes it, before it changes folder: help and the version are printed
// with status 0, a bad command line gets a usage line and status 2, a FILE that does not exist its
// message and status 1. Otherwise the FILE resolved against the starting folder, or none.
// False when the program ends here with status; otherwise given holds the FILE, or nothing, and cmd the
// command line with its files (the FILE, and those of --record and --watch) resolved in the same way.
bool take_command_line(int argc, char **argv, std::optional<std::string> &given, int &status,
                       command_rec &cmd);
