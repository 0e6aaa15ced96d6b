// Generated levels proven winnable by the solver, and the level of the day kept in the state folder.
#include "shell/daily.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/file_system.h"
#include "platform/folders.h"
#include "render/display.h"
#include "render/overlay.h"
#include "run/progress.h"
#include "shell/par.h"
#include "shell/records.h"

static constexpr const char *DAILY_PREFIX = "daily-";
static constexpr const char *LEVEL_EXTENSION = ".maz";
static constexpr const char *REPLAY_EXTENSION = ".rep";
static constexpr const char *PAR_EXTENSION = ".par";
static constexpr const char *LOCK_NAME = "daily.lock";
// Room left after a day's seed for the seeds tried when one fails.
static constexpr int DAILY_SEED_SHIFT = 16;
static_assert(CHECK_TRIES < (1 << DAILY_SEED_SHIFT), "the seeds tried for a day stay that day's");

bool make_checked_level(uint64_t seed, difficulty d, const std::string &path,
                        const std::function<bool(const std::string &bytes, std::string &why)> &write,
                        const std::function<void(uint64_t seed, const solve_result &solved)> &skipped,
                        checked_level &out, std::string &why, int tries) {
  static generated_level level;
  solve_options budget;
  budget.nodes = CHECK_NODES;
  for (int tried = 0; tried < tries; tried++, seed++) {
    generate_level(seed, d, level);
    out.seed = seed;
    out.bytes = generated_level_bytes(level);
    if (!write(out.bytes, why)) return false;
    std::vector<solve_goal> goals;
    // The generator writes its route in the waypoints' own words, so it always reads.
    if (!parse_waypoints(route_text(level.route), goals, why)) return false;
    out.solved = solve_level(path, goals, budget);
    if (!out.solved.started) {
      why = out.solved.problem;
      return false;
    }
    if (out.solved.won) return true;
    skipped(seed, out.solved);
  }
  why = tries == 1 ? "seed " + std::to_string(seed - 1) + " gave no level the solver won within its budget"
                   : "no level of " + std::to_string(tries) + " seeds was won within the solver's budget";
  return false;
}

static bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

static int days_in(int year, int month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : DAYS[month - 1];
}

bool read_date(const std::string &text, calendar_date &date) {
  // Exactly YYYY-MM-DD.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  date.year = std::stoi(text.substr(0, 4));
  date.month = std::stoi(text.substr(5, 2));
  date.day = std::stoi(text.substr(8, 2));
  return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= days_in(date.year, date.month);
}

calendar_date today() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string daily_name(const calendar_date &date, difficulty d) {
  char text[64];
  std::snprintf(text, sizeof(text), "%s%04d-%02d-%02d-%s-g%d", DAILY_PREFIX, date.year, date.month, date.day,
                difficulty_name(d), GENERATOR_VERSION);
  return text;
}

uint64_t daily_seed(const calendar_date &date) {
  uint64_t day = static_cast<uint64_t>(date.year) * 10000 + static_cast<uint64_t>(date.month) * 100 +
                 static_cast<uint64_t>(date.day);
  return day << DAILY_SEED_SHIFT;
}

daily_level daily_paths(const std::string &folder, const calendar_date &date, difficulty d) {
  std::string stem = folder + "/" + daily_name(date, d);
  return {stem + LEVEL_EXTENSION, stem + REPLAY_EXTENSION, 0};
}

// The day's files, and no other, are the daily lock's to clear up after.
static bool daily_file(const std::string &stem) { return stem.rfind(DAILY_PREFIX, 0) == 0; }

bool make_daily_level(const std::string &folder, const calendar_date &date, difficulty d, daily_level &out,
                      std::string &why) {
  if (folder.empty()) {
    why = "the level of the day needs a state folder, and neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  int lock = lock_folder(folder, LOCK_NAME);
  if (lock < 0) {
    why = "the level of the day cannot be kept in " + folder + ": " + std::strerror(errno);
    return false;
  }
  remove_left_temporaries(folder, daily_file);
  out = daily_paths(folder, date, d);
  std::string name = daily_name(date, d);
  auto write = [&](const std::string &bytes, std::string &fault) {
    if (replace_file(folder, name + LEVEL_EXTENSION, bytes)) return true;
    fault = "the level of the day cannot be kept in " + folder + ": " + std::strerror(errno);
    return false;
  };
  checked_level checked;
  bool ok = make_checked_level(
      daily_seed(date), d, out.path, write, [](uint64_t, const solve_result &) {}, checked, why);
  if (ok) {
    out.par_frames = checked.solved.frames;
    std::string replay = "# keyhop: the solver's winning run of " + name + LEVEL_EXTENSION +
                         ", the day's par, " + std::to_string(out.par_frames) + " frames\n" +
                         checked.solved.runs;
    uint64_t hash = fnv1a(checked.bytes.data(), checked.bytes.size());
    if (!replace_file(folder, name + REPLAY_EXTENSION, replay) ||
        !replace_file(folder, name + PAR_EXTENSION, par_text(name + LEVEL_EXTENSION, hash, out.par_frames))) {
      why = "the level of the day cannot be kept in " + folder + ": " + std::strerror(errno);
      ok = false;
    }
  }
  unlock_folder(lock);
  return ok;
}

bool open_daily(command_rec &cmd, difficulty d, std::string &chosen, long &par_frames, run_outcome &ended) {
  calendar_date date = today();
  if (!cmd.date.empty()) read_date(cmd.date, date);
  std::string folder = progress_folder(), why;
  daily_level day = daily_paths(folder, date, d);
  bool watching = !cmd.watch.empty() || cmd.best;
  if (watching) {
    if (folder.empty() || !path_exists(day.path)) {
      char day_text[sizeof("YYYY-MM-DD")];
      std::snprintf(day_text, sizeof(day_text), "%04d-%02d-%02d", date.year, date.month, date.day);
      ended = {RUN_FAULT, 1,
               std::string("keyhop: the level of the day ") + day_text + " (" + difficulty_name(d) +
                   ") has not been played here, so there is nothing of it to watch\n",
               ""};
      return false;
    }
    // The par comes from the par file kept beside the level.
    day.par_frames = -1;
  } else {
    // The solver's frames draw as the game's do.
    make_frame_bitmaps();
    if (!make_daily_level(folder, date, d, day, why)) {
      ended = {RUN_FAULT, 1, "keyhop: " + why + "\n", ""};
      return false;
    }
  }
  chosen = cmd.file = day.path;
  cmd.has_file = true;
  par_frames = day.par_frames;
  return true;
}
