// Generated levels proven winnable, and the level of the day: its date, its name, and its level made,
// checked by the solver and kept in the state folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "generate/generate.h"
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/solver.h"

// What the solver may spend on a generated level before its seed is given up: states kept while looking
// for each waypoint of its route.
constexpr int CHECK_NODES = 100000;
// Seeds tried after the one asked for before the generator gives up.
constexpr int CHECK_TRIES = 20;

// A generated level the solver has won: the seed that gave it, its bytes and the winning run.
struct checked_level {
  uint64_t seed = 0;
  std::string bytes;
  solve_result solved;
};

// Generates the level of seed, and of the seeds after it while one is not won: each is written to path
// by write, which says why not in its string when it cannot, and solved along its route; skipped hears of
// every seed given up. The library, the datafile and a screen must be started, as for the solver.
// False when a write fails (why says so) or none of tries seeds is won.
bool make_checked_level(uint64_t seed, difficulty d, const std::string &path,
                        const std::function<bool(const std::string &bytes, std::string &why)> &write,
                        const std::function<void(uint64_t seed, const solve_result &solved)> &skipped,
                        checked_level &out, std::string &why, int tries = CHECK_TRIES);

struct calendar_date {
  int year, month, day;
};
// "YYYY-MM-DD", a day that is in the calendar; false for anything else.
bool read_date(const std::string &text, calendar_date &date);
// Today on this machine's clock, in its own time zone.
calendar_date today();
// The day's level's name without an extension: "daily-2027-01-02-normal-g1", the generator's version last.
std::string daily_name(const calendar_date &date, difficulty d);
// The seed of a day's level: its date as YYYYMMDD, with room after it for the seeds tried when one fails.
uint64_t daily_seed(const calendar_date &date);

// The day's level kept in the state folder: the level file, and beside it the solver's winning run, whose
// play frames are the level's par, and the par file.
struct daily_level {
  std::string path;
  std::string replay;
  long par_frames = 0;
};
// Where the day's level lies in folder, made or not.
daily_level daily_paths(const std::string &folder, const calendar_date &date, difficulty d);
// Makes the day's level, checks it with the solver and keeps it with its winning run in folder. False
// with one line on why not.
bool make_daily_level(const std::string &folder, const calendar_date &date, difficulty d, daily_level &out,
                      std::string &why);

// The game's opening of the level of the day, once its window is open: the day the command line names
// (today when none) at difficulty d. To play or record it, the level is made, checked and kept; to watch,
// the level kept when it was made is used. chosen and cmd.file become the level's path and par_frames its
// par; the caller turns the timer on. False with ended telling why not.
bool open_daily(command_rec &cmd, difficulty d, std::string &chosen, long &par_frames, run_outcome &ended);
