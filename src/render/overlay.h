// What is drawn over the game's own pictures when asked for: the level's time, the best run's ghost, the
// times on the winning screen and the replay mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The level's time as the timer shows it: play frames at TIME_MS_PER_FRAME, in seconds with hundredths.
constexpr int TIME_MS_PER_FRAME = 11;
std::string time_text(long play_frames);
// Where the best run's figure stood at a play frame, in world pixels, and how it was drawn.
struct ghost_rec {
  int32_t x;
  int32_t y;
  int32_t facing;
  int32_t anim_frame;
};
// A best run's figure kept as runs of play frames that move alike, each run what one line of its text says,
// and looked up by play frame: a track takes what its runs take, however many frames they hold.
struct ghost_run {
  long first;      // the run's first play frame, from 1
  long count;      // its frames, 1 or more
  int32_t x, y;    // the figure at the first frame
  int64_t dx, dy;  // its move at every frame of the run, from the frame before
  int32_t facing, anim_frame;
};
class ghost_track {
 public:
  // count frames, each moved by dx, dy from the frame before (from 0, 0 before the first): false, adding
  // nothing, when a position would leave 32 bits or count is under 1.
  bool add(long count, int64_t dx, int64_t dy, int32_t facing, int32_t anim_frame);
  // One frame where the figure stands at g, joined to the last run when it moves alike.
  void push(const ghost_rec &g);
  // The figure at a play frame, from 1; false before the first and past the last.
  bool at(long frame, ghost_rec &g) const;
  long frames() const { return frames_; }
  bool empty() const { return frames_ == 0; }
  void clear() { *this = ghost_track(); }
  const std::vector<ghost_run> &runs() const { return runs_; }

 private:
  std::vector<ghost_run> runs_;
  long frames_ = 0;
  int32_t last_x_ = 0, last_y_ = 0;
};

// What is drawn beside the game's own pictures, set before each frame; nothing unless asked for, so
// that every pixel is the game's own.
struct overlay_rec {
  long play_frames = 0;  // the frames played since the level began, this one included
  // The best run's figure at each of its play frames; none, or a run shorter than this one, shows none.
  const ghost_track *ghost = nullptr;
  bool replay_mark = false;  // a replay is being watched
};
extern overlay_rec overlay;
// The time at the status bar's right end; drawn after the bar when the timer is asked for.
void draw_timer();
// The ghost at the frame's play frame, see-through, before the player and the hazards, when asked for.
void draw_ghost(int view_x, int view_y);
// The times under the winning screen's message, drawn over the screen in buff when the timer is asked
// for: the level's time, then the best time kept before this run (none when best_frames is negative), or
// that this run is the new best. An assisted best, set below full speed, says so; a best under the level's
// par, the time of the solver's winning run, is marked, and the par follows when the level has one.
struct win_times_rec {
  long play_frames;
  long best_frames;
  bool new_best;
  bool assisted;
  long par_frames = -1;  // the solver's winning run of the level; -1 when it has none
};
void draw_win_times(const win_times_rec &times);
// A small "REPLAY" at the picture's top left corner, when a replay is being watched.
void draw_replay_mark();
