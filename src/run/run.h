// One run of the game from the chosen name to the end: level start, the frames of play from a source of
// actions, the pause, the end screens as states of the run, campaign progression, saved progress and the
// messages. The game, the headless runner, the solver, the fuzz targets, the benchmark and the tests all
// play through it; a run never ends the program, it hands back how it ended.
#pragma once

#include <cstdint>
#include <string>

#include "run/config.h"
#include "run/game_loop.h"

// A source of actions: what the run asks for before every frame of play and before every look of an
// end screen after the first. A recorder wraps another source and writes down what it hands out.
class action_source {
 public:
  virtual ~action_source() = default;
  // The actions held in the next frame, bit a for action a (action_bit); false once the source has run
  // out, which ends the run where it stands.
  virtual bool next(uint32_t &held) = 0;
};

// The keyboard and the pad, looked at once a frame through the configuration's keys and buttons as
// they stand then; never runs out.
class device_source : public action_source {
 public:
  explicit device_source(const game_config &config) : config_(config) {}
  bool next(uint32_t &held) override;

 private:
  const game_config &config_;
};

// The same actions in every frame, for a search that sets them before each step; never runs out.
class held_source : public action_source {
 public:
  uint32_t held = 0;
  bool next(uint32_t &out) override {
    out = held;
    return true;
  }
};

// The state a run is in: about to start a level, in play, or on one of the end screens.
enum run_phase { PHASE_LEVEL_START, PHASE_PLAY, PHASE_LOST, PHASE_WON, PHASE_OVER };

// What the run has counted so far.
struct run_counts {
  long frames = 0;             // frames taken from the source, end screens included
  long play_frames = 0;        // frames that played: not paused, not on an end screen
  long level_play_frames = 0;  // the same since the current level began
  int levels_won = 0;
  int losses = 0;
  std::string level;  // the name of the level started last, as the campaign or the chosen name gives it
};

// One frame that the run has been through, for those who watch it.
struct run_frame {
  run_phase phase;  // PHASE_PLAY, or the end screen the look was on
  bool played;      // a frame of play that was not paused
  uint32_t held;    // the frame's actions
  uint32_t events;  // the frame's events (frame_event bits); none on an end screen
};

// Where a run's pictures and sounds go and how fast it goes: the real display at the game's pace, or a
// memory screen with no wait at all. Every hook does nothing unless a screen asks for it.
class run_screen {
 public:
  virtual ~run_screen() = default;
  // Once the opening is done (the campaign's question answered), before the first level starts.
  virtual void opening_done() {}
  // A level starts; first is false for every level after the run's first.
  virtual void level_starts(bool first) { (void)first; }
  // Play of a level begins (once it is read, before its first frame is set up).
  virtual void play_begins() {}
  // An end screen (PHASE_LOST or PHASE_WON) is drawn in buff and not yet shown: the screen may draw over it.
  virtual void end_screen_drawn(run_phase screen, const run_counts &counts) {
    (void)screen;
    (void)counts;
  }
  // Every frame taken from the source, once the run has played or looked with it.
  virtual void frame_done(const run_frame &frame, const run_counts &counts) {
    (void)frame;
    (void)counts;
  }
  // The sounds of a frame of play's events.
  virtual void sounds(uint32_t events) { (void)events; }
  // The rest of a frame of play: the display sleeps until the frame's time is up.
  virtual void frame_end() {}
  // Between two looks of an end screen: the display sleeps out a frame.
  virtual void look_wait() {}
};

// What the run may do beyond playing, and the configuration it plays with: the defaults unless the
// caller hands its own, which the run looks at through this reference at every frame.
struct run_options {
  // The game's own run: saved campaign progress is offered in a box and kept after each won level.
  bool keep_progress = false;
  const game_config &config = default_config();
};

// How a run ended, as the runner reports it.
// RUN_SIGNAL and RUN_DISPLAY_LOST are the game's alone: a quit signal, or the display gone away.
enum run_end {
  RUN_WON,
  RUN_LOST,
  RUN_END,
  RUN_QUIT,
  RUN_UNFINISHED,
  RUN_SIGNAL,
  RUN_DISPLAY_LOST,
  RUN_FAULT
};
// The runner's word for each: "won", "lost", "end", "quit", "unfinished", "signal", "display lost",
// "fault".
const char *run_end_name(run_end end);

// How a run ended and what the program does about it.
struct run_outcome {
  run_end end = RUN_UNFINISHED;
  int status = 0;       // the program's exit status
  std::string printed;  // goes to standard output as it stands; may be empty
  std::string shown;    // the words of the message box when they differ from printed's
  // The words of the message: shown's, or printed's when shown is empty.
  const std::string &words() const { return shown.empty() ? printed : shown; }
  // The words as one line for a tool's standard error: without the newlines and blanks around them.
  std::string plain_words() const;
};

// One run. The caller starts the library, the datafile and a screen (the display or a memory screen)
// and, for a run from program start, calls reset_run first.
class game_run {
 public:
  game_run(action_source &source, run_screen &screen, run_options options = {});
  // The opening: the chosen name, its play mode, the campaign and its first name, the saved progress.
  // False when the run is over already; outcome() tells why.
  bool open(const std::string &chosen);
  // The opening and the first level's start, with no frame taken yet: for a search, a fuzz target or a
  // benchmark that looks at the level before its first frame. False when the run is over already.
  bool begin(const std::string &chosen);
  // One frame: a level start where one is due, then a frame of play or one look of an end screen.
  // False once the run is over.
  bool step();
  // The opening, then frames until the run is over.
  run_outcome play(const std::string &chosen);

  const run_outcome &outcome() const { return outcome_; }
  const run_counts &counts() const { return counts_; }
  run_phase phase() const { return phase_; }
  // The level's camera, which a search saves and puts back with the rules' records; so is the phase,
  // which a search puts back to PHASE_PLAY after a frame that ended the level.
  camera_rec &camera() { return cam_; }
  void set_phase(run_phase phase) { phase_ = phase; }

 private:
  bool start_level_or_end();
  bool play_one_frame();
  bool end_screen_look();
  void enter_end_screen(run_phase screen);
  bool take_actions(uint32_t &held);
  bool over(run_end end, int status, const std::string &printed = "", const std::string &shown = "");
  bool over_on_signal();  // a quit signal or the display's loss

  action_source &source_;
  run_screen &screen_;
  run_options options_;
  run_phase phase_ = PHASE_LEVEL_START;
  bool first_level_ = true;
  camera_rec cam_{};
  run_counts counts_;
  run_outcome outcome_;
};
