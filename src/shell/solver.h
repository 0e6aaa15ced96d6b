// The solver: a search for a winning run of a level through the game's own frame, by runs of held keys,
// towards waypoints its author gives. keyhop-solve, the level tool's check and the level of the day all
// call it in the game's own process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One waypoint: the exit, a box of the player's x and y in pixels, reached standing or anywhere in it,
// or a cell of the grid emptied: a key taken, a door opened.
struct solve_goal {
  bool exit = false;
  bool standing = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int cell = -1;
};

// Reads waypoints, one a line: 'COL0 ROW0 COL1 ROW1' (standing in those cells), the same with 'air'
// after it (anywhere in them), or 'exit'; '#' starts a comment. On a fault returns false with error as
// "LINE:COLUMN: message", or " holds no waypoint".
bool parse_waypoints(const std::string &text, std::vector<solve_goal> &goals, std::string &error);

constexpr int SOLVE_STEP = 4;
constexpr int SOLVE_NODES = 300000;
constexpr double SOLVE_GREED = 6.0;
constexpr int SOLVE_REVISITS = 3;

struct solve_options {
  int step = SOLVE_STEP;          // frames one choice of keys is held
  int nodes = SOLVE_NODES;        // states kept at most while looking for one waypoint
  double greed = SOLVE_GREED;     // weight of the distance left against the frames spent
  int revisits = SOLVE_REVISITS;  // visits of one place and condition kept, frames well apart
};

// How far the search got towards one waypoint.
struct solve_waypoint {
  bool reached;
  long frame;  // from program start, where the search stood after it
  int x, y;    // the player there
};

struct solve_result {
  bool started = false;  // the level could be started; else why is in problem and status
  std::string problem;
  int status = 0;
  bool won = false;         // every waypoint reached: a winning run when the last is the exit
  std::string runs;         // the replay's lines, "COUNT KEYS", from program start
  long frames = 0;          // the frames of those lines
  long nodes = 0;           // states kept in all, the measure of the work done
  uint64_t level_hash = 0;  // what the best times and the par know the level by
  std::vector<solve_waypoint> waypoints;
};

// Searches a winning run of the level file at path from program start, towards goals in order; with no
// goals, towards the keys, doors and exit in the order the level's cells allow, found by the solver. The
// caller has started the library, loaded the datafile and opened a screen, as for any run; the game's
// play is brought back to program start before and after, so a run may follow in the same process.
solve_result solve_level(const std::string &path, const std::vector<solve_goal> &goals,
                         const solve_options &options = {});
