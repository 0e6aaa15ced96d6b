// The game's own run in the window: the actions recorded or watched, the best times, the ghost and the
// timer over the display's screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/overlay.h"
#include "run/display_screen.h"
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/recording.h"
#include "shell/records.h"
#include "shell/replay_input.h"

// Another source's actions, written down frame by frame as a replay. A window losing the focus is written
// as a press of the pause key, which pauses the same way, so that the replay plays as the game did.
class recording_source : public action_source {
 public:
  explicit recording_source(action_source &inner) : inner_(inner) {}
  bool next(uint32_t &held) override;
  // A closed window ends the run as Esc does: the last frame is written with Esc held, so that the
  // replay ends at the same frame.
  void quit_held_last() { writer_.add_to_last(static_cast<held_keys>(action_bit(ACT_QUIT))); }
  const replay_writer &writer() const { return writer_; }

 private:
  action_source &inner_;
  replay_writer writer_;
  held_keys last_ = 0;
};

// A replay's frames in the window, with the watcher's own keys looked at before each: Esc ends the
// replay, P pauses and plays on, Space held plays four frames for each frame's time.
class watching_source : public action_source {
 public:
  watching_source(replay_frames &frames, const game_config &config) : frames_(frames), config_(config) {}
  bool next(uint32_t &held) override;
  bool fast() const { return fast_; }
  // The watcher ended the replay: Esc, the window closed or a signal.
  bool stopped() const { return stopped_; }

 private:
  replay_frames &frames_;
  const game_config &config_;
  bool fast_ = false;
  bool stopped_ = false;
  bool pause_was_held_ = true;  // a P held as the replay starts is no press
};

// What the game's screen does beside the display's own work.
struct game_screen_options {
  bool watching = false;  // a replay: marked as one, no best time kept
  const watching_source *watched = nullptr;
  std::string records_folder;  // where best times are kept; none kept when empty
  bool ghost = false;          // the best run's figure asked for, and not watching
  // The par of every level of the run, shown on the winning screen; when -1, each level's own par file.
  long par_frames = -1;
};

// The display's screen, and over it the ghost of the level's best run, the replay mark, the times on the
// winning screen when the configuration asks for the timer; every won level's time is kept when it is the
// best, apart when the configuration's speed is below full.
class game_screen : public display_screen {
 public:
  game_screen(const game_config &config, game_screen_options options)
      : display_screen(config), options_(std::move(options)) {}
  void opening_done() override;
  void play_begins() override;
  void end_screen_drawn(run_phase screen, const run_counts &counts) override;
  void frame_done(const run_frame &frame, const run_counts &counts) override;
  void frame_end() override;

  // The player's record after every play frame, folded together, as the runner folds it.
  uint64_t path() const { return path_; }
  // The ghost of the level's best run shown from now on, or not.
  void show_ghost(bool on);
  // Where the run stood last: in play, or on the losing or the winning screen.
  run_phase last_phase() const { return last_phase_; }
  // Once the run is over: a campaign played from its first level to its end keeps its whole time and
  // the replay of it.
  void campaign_over(const run_outcome &outcome, const run_counts &counts, const std::string &replay);

 private:
  void level_won(const run_counts &counts);

  game_screen_options options_;
  uint64_t path_ = FNV_OFFSET;
  run_phase last_phase_ = PHASE_PLAY;
  bool campaign_from_start_ = false;
  std::vector<uint64_t> won_hashes_;
  // The level being played: its key, the frames of this attempt and the figure's track.
  record_key level_key_{RECORD_LEVEL, 0, false};
  long par_frames_ = -1;  // the current level's par, -1 when it has none
  replay_writer attempt_;
  ghost_track track_;
  ghost_track best_track_;
  long fast_frames_ = 0;
  // A frame played below full speed makes the level's time, and the campaign's, assisted.
  bool campaign_assisted_ = false;
};

// Before any window (for the level of the day, once it is open): the replay that --watch asks for (the file,
// or the level's best run) read into runs; false with one line on why not.
bool read_watched(const command_rec &cmd, std::vector<key_run> &runs, std::string &why);
// The run the command line asks for in the window that init_all opened, with the configuration it read,
// which the options screen changes: played as usual, recorded to cmd.record, or watched from runs. A
// recording is written once the run is over, however it ended; one that cannot be written makes the
// outcome a message with status 1. A replay that comes to its end leaves its last picture in the window
// until the watcher presses Esc or Enter. par_frames is the level's par, or -1.
run_outcome play_in_window(const command_rec &cmd, game_config &config, const std::string &chosen,
                           std::vector<key_run> runs, long par_frames = -1);
