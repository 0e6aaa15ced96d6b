// One run of the game: the opening, level after level, frames of play, the end screens and the outcome.
#include "run/run.h"

#include <string>

#include "input/input.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/progress.h"
#include "world/events.h"
#include "world/world.h"

static constexpr const char *LOST_MESSAGE = "YOU LOST!!!!!";
static constexpr const char *WON_MESSAGE = "YOU WIN!!!!!";

bool device_source::next(uint32_t &held) {
  input_poll(config_.keys, config_.pad);
  held = actions.held;
  return true;
}

const char *run_end_name(run_end end) {
  switch (end) {
    case RUN_WON: return "won";
    case RUN_LOST: return "lost";
    case RUN_END: return "end";
    case RUN_QUIT: return "quit";
    case RUN_UNFINISHED: return "unfinished";
    case RUN_SIGNAL: return "signal";
    case RUN_DISPLAY_LOST: return "display lost";
    case RUN_FAULT: return "fault";
  }
  return "";
}

std::string run_outcome::plain_words() const {
  const std::string &text = words();
  size_t first = text.find_first_not_of(" \n"), last = text.find_last_not_of(" \n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

static std::string too_long_words() {
  return " is longer than " + std::to_string(FILENAME_SIZE - 1) + " characters.  ";
}

game_run::game_run(action_source &source, run_screen &screen, run_options options)
    : source_(source), screen_(screen), options_(options) {}

bool game_run::over(run_end end, int status, const std::string &printed, const std::string &shown) {
  phase_ = PHASE_OVER;
  outcome_ = {end, status, printed, shown};
  return false;
}

// A signal noted since the last look ends the run with SIGNAL_STATUS_BASE + its number; the display's
// loss (M52) ends it with status 1, as nothing more can be shown or asked.
bool game_run::over_on_signal() {
  if (display_lost != 0) {
    over(RUN_DISPLAY_LOST, 1);
    return true;
  }
  if (quit_signal == 0) return false;
  over(RUN_SIGNAL, SIGNAL_STATUS_BASE + quit_signal);
  return true;
}

bool game_run::take_actions(uint32_t &held) {
  if (!source_.next(held)) return false;
  actions.held = held;
  counts_.frames++;
  return true;
}

bool game_run::open(const std::string &chosen) {
  // Mended (M18): a path the name buffer cannot hold is named and refused, never cut short into another name.
  if (!take_chosen_name(chosen.c_str())) return over(RUN_FAULT, 1, "\n" + chosen + too_long_words());
  single_or_multi = mode_of(filename);
  if (single_or_multi == MODE_CAMPAIGN) {
    std::string campaign = filename;
    switch (start_campaign()) {
      case CAMPAIGN_READY: break;
      case CAMPAIGN_MISSING: return over(RUN_FAULT, 1, missing_message(filename));
      case CAMPAIGN_EMPTY:
        return over(RUN_FAULT, 1, "\n" + std::string(filename) + " holds no level name.  ");
      case CAMPAIGN_NAME_TOO_LONG:
        return over(RUN_FAULT, 1, "\nA level name in " + std::string(filename) + too_long_words());
      case CAMPAIGN_ZERO_BYTE:
        return over(RUN_FAULT, 1, "\nA level name in " + std::string(filename) + " holds a zero byte.  ");
    }
    if (options_.keep_progress) {
      offer_saved_progress(campaign, options_.config);
      if (over_on_signal()) return false;
    }
  }
  // Mended (M24): a name the game does not play ended it silently; the box names the files it plays.
  if (single_or_multi == MODE_UNKNOWN)
    return over(RUN_FAULT, 1, "",
                std::string(filename) + " is neither a level (.maz) nor a campaign (.cpn).");
  screen_.opening_done();
  phase_ = PHASE_LEVEL_START;
  return true;
}

bool game_run::start_level_or_end() {
  screen_.level_starts(first_level_);
  first_level_ = false;
  switch (start_level()) {
    case LEVEL_READY: break;
    case LEVEL_END_MARKER: return over(RUN_END, 0);
    case LEVEL_MISSING: return over(RUN_FAULT, 1, level_missing_message(filename));
  }
  counts_.level = filename;
  counts_.level_play_frames = 0;
  screen_.play_begins();
  begin_play(cam_);
  phase_ = PHASE_PLAY;
  return true;
}

void game_run::enter_end_screen(run_phase screen) {
  phase_ = screen;
  draw_end_screen(screen == PHASE_LOST ? LOST_MESSAGE : WON_MESSAGE);
  screen_.end_screen_drawn(screen, counts_);
  show_frame();
  if (screen == PHASE_WON && options_.keep_progress) campaign_level_won();
  the_platform().forget_typed_keys();
}

bool game_run::play_one_frame() {
  uint32_t now;
  if (!take_actions(now)) return over(RUN_UNFINISHED, 0);
  bool played = play_frame(cam_, options_.config);
  if (played) {
    counts_.play_frames++;
    counts_.level_play_frames++;
  }
  screen_.frame_done({PHASE_PLAY, played, now, frame_events}, counts_);
  screen_.sounds(frame_events);
  if (you.health == 0) {
    counts_.losses++;
    enter_end_screen(PHASE_LOST);
    return end_screen_look();
  }
  if (you.level_done != 0) {
    counts_.levels_won++;
    enter_end_screen(PHASE_WON);
    return end_screen_look();
  }
  screen_.frame_end();
  if (over_on_signal()) return false;
  if (held(ACT_QUIT) || window_closed) return over(RUN_QUIT, 0);
  return true;
}

// One look at the end screen's actions: Esc leaves the run, Enter retries the level after a loss and goes
// on to the campaign's next level after a win.
bool game_run::end_screen_look() {
  run_end here = phase_ == PHASE_LOST ? RUN_LOST : RUN_WON;
  switch (end_screen_key()) {
    case END_WAITING: return true;
    case END_QUIT: return over(here, 0);
    case END_CONTINUE: break;
  }
  if (phase_ == PHASE_LOST || single_or_multi != MODE_CAMPAIGN) {
    // A single level ends the run as soon as its winning screen is left, whichever way. Mended (M50): the
    // runner ended it at the frame of the win, and said words of its own where the game ends with a
    // message; it plays this run now, as the game does.
    if (phase_ == PHASE_WON) return over(RUN_WON, 0);
    phase_ = PHASE_LEVEL_START;
    return true;
  }
  switch (read_level_name(levels)) {
    case NEXT_OK: phase_ = PHASE_LEVEL_START; return true;
    case NEXT_NONE: return over(RUN_END, 0);
    case NEXT_TOO_LONG: return over(RUN_FAULT, 1, "\nA level name in the campaign" + too_long_words());
    case NEXT_ZERO_BYTE: return over(RUN_FAULT, 1, "\nA level name in the campaign holds a zero byte.  ");
  }
  return true;
}

bool game_run::step() {
  switch (phase_) {
    case PHASE_OVER: return false;
    case PHASE_LEVEL_START:
      if (!start_level_or_end()) return false;
      return play_one_frame();
    case PHASE_PLAY: return play_one_frame();
    case PHASE_LOST:
    case PHASE_WON: {
      // Mended (M19): the screens sleep between looks at the keys instead of keeping a processor busy.
      if (over_on_signal()) return false;
      screen_.look_wait();
      uint32_t now;
      if (!take_actions(now)) return over(phase_ == PHASE_LOST ? RUN_LOST : RUN_WON, 0);
      screen_.frame_done({phase_, false, now, 0}, counts_);
      return end_screen_look();
    }
  }
  return false;
}

bool game_run::begin(const std::string &chosen) { return open(chosen) && start_level_or_end(); }

run_outcome game_run::play(const std::string &chosen) {
  if (open(chosen))
    while (step()) {
    }
  return outcome_;
}
