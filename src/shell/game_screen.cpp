// The game's own run in the window: recording and watching as sources of actions, and the best times,
// the ghost, the timer and the replay mark over the display's screen.
#include "shell/game_screen.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/files.h"
#include "hazards/hazards.h"
#include "input/input.h"
#include "platform/file_system.h"
#include "platform/window.h"
#include "player/player.h"
#include "run/campaign.h"
#include "run/frame_wait.h"
#include "run/game_loop.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "shell/options_store.h"
#include "shell/par.h"
#include "world/world.h"

static constexpr int FAST_FRAMES = 4;  // frames played in each frame's time while Space is held
// The records' ghost file cannot hold more frames than the longest replay.

bool recording_source::next(uint32_t &held) {
  if (!inner_.next(held)) return false;
  // The focus lost pauses a playing game as a press of the pause key does; the replay holds the press.
  // While the key is still held from the frame before no press can be written, so the loss is let go.
  if (focus_lost != 0) {
    focus_lost = 0;
    if (!play_paused() && !(last_ & action_bit(ACT_PAUSE))) held |= action_bit(ACT_PAUSE);
  }
  last_ = static_cast<held_keys>(held);
  writer_.frame(last_);
  return true;
}

bool watching_source::next(uint32_t &held) {
  bool paused = false;
  for (;;) {
    input_poll(config_.keys, config_.pad);
    bool pause_held = ::held(ACT_PAUSE);
    bool pressed = pause_held && !pause_was_held_;
    pause_was_held_ = pause_held;
    if (::held(ACT_QUIT) || window_closed || quit_signal != 0 || display_lost != 0) {
      stopped_ = true;
      return false;
    }
    if (pressed) {
      paused = !paused;
      if (paused) {
        show_paused(config_.keys[ACT_PAUSE]);
      }
    }
    if (!paused) break;
    rest_a_frame(config_.speed);
  }
  fast_ = ::held(ACT_SHOOT);
  // The replay's own pauses are in its frames: the window losing the focus is no part of them.
  focus_lost = 0;
  held_keys keys;
  if (!frames_.next(keys)) return false;
  held = keys;
  return true;
}

// The key of the level as start_level has just read it, at the configuration's speed.
static record_key level_key(const game_config &config) {
  return {RECORD_LEVEL, level_content_hash(), config.speed < SPEED_FULL};
}

// The hash of the level file at path, read as a level is; false when the game cannot read it.
static bool level_file_hash(const std::string &path, uint64_t &hash) {
  if (!read_level_file(path.c_str(), enemy, sizeof(enemy))) return false;
  hash = level_content_hash();
  return true;
}

// A best run's ghost, read back; none for a file that is missing, or with one line for one that cannot
// be a ghost of the best time.
static ghost_track best_ghost(const std::string &folder, const record_key &key) {
  ghost_track track;
  std::optional<best_rec> best = best_record(folder, key);
  if (!best) return track;
  file_read got = read_regular_file(best->ghost, GHOST_MAX_BYTES);
  std::string why = got.status == READ_MISSING ? ""
                    : got.status != READ_OK
                        ? read_failure(got.status, GHOST_MAX_BYTES)
                        : parse_ghost(got.bytes, std::min(best->play_frames, MAX_GHOST_FRAMES), track);
  if (!why.empty()) {
    std::printf("The best run's ghost %s is left out: %s\n", best->ghost.c_str(), why.c_str());
    std::fflush(stdout);
    track.clear();
  }
  return track;
}

void game_screen::opening_done() {
  display_screen::opening_done();
  // A campaign's whole time counts only from its first level.
  campaign_from_start_ = single_or_multi == MODE_CAMPAIGN && campaign_position <= 1;
}

void game_screen::play_begins() {
  display_screen::play_begins();
  // The title names the level being played; the pointer has no use in play.
  std::string level = std::filesystem::path(filename).stem().string();
  name_window(level.empty() ? WINDOW_TITLE : std::string(WINDOW_TITLE) + " - " + level);
  hide_pointer();
  last_phase_ = PHASE_PLAY;
  level_key_ = level_key(config_);
  // The par given for the run, or else the one beside the level file, when it is of this level's content.
  par_frames_ = options_.par_frames >= 0 ? options_.par_frames : level_par(filename, level_key_.hash);
  attempt_ = replay_writer();
  track_.clear();
  best_track_.clear();
  overlay.ghost = nullptr;
  // The best run is read whether the ghost is on or not, so that the options can turn it on at once.
  if (!options_.watching && !options_.records_folder.empty())
    best_track_ = best_ghost(options_.records_folder, level_key_);
  show_ghost(options_.ghost);
}

void game_screen::show_ghost(bool on) {
  options_.ghost = on && !options_.watching;
  overlay.ghost =
      options_.ghost && !best_track_.empty() && last_phase_ == PHASE_PLAY ? &best_track_ : nullptr;
}

void game_screen::frame_done(const run_frame &frame, const run_counts &counts) {
  (void)counts;
  if (frame.phase != PHASE_PLAY) return;
  attempt_.frame(static_cast<held_keys>(frame.held));
  if (!frame.played) return;
  // The speed may be changed in the options in the middle of a level.
  if (config_.speed < SPEED_FULL) level_key_.assisted = campaign_assisted_ = true;
  path_ = fnv1a(&you, sizeof(you), path_);
  track_.push({you.x, you.y, you.facing, you.anim_frame});
}

void game_screen::end_screen_drawn(run_phase screen, const run_counts &counts) {
  last_phase_ = screen;
  if (screen == PHASE_WON) level_won(counts);
  draw_replay_mark();
}

void game_screen::level_won(const run_counts &counts) {
  won_hashes_.push_back(level_key_.hash);
  overlay.ghost = nullptr;
  long best = -1;
  bool new_best = false;
  if (!options_.watching && !options_.records_folder.empty()) {
    std::optional<best_rec> kept = best_record(options_.records_folder, level_key_);
    if (kept) best = kept->play_frames;
    std::string replay = "# keyhop: the best run of " +
                         std::filesystem::path(counts.level).filename().string() + "\n" + attempt_.text();
    new_best = store_record(options_.records_folder, level_key_, counts.level_play_frames, replay,
                            ghost_text(track_)) == RECORD_NEW_BEST;
  }
  if (config_.timer)
    draw_win_times({counts.level_play_frames, best, new_best, level_key_.assisted, par_frames_});
}

void game_screen::campaign_over(const run_outcome &outcome, const run_counts &counts,
                                const std::string &replay) {
  if (outcome.end != RUN_END || !campaign_from_start_ || options_.watching ||
      options_.records_folder.empty() || won_hashes_.empty())
    return;
  uint64_t hash = FNV_OFFSET;
  for (uint64_t level : won_hashes_) hash = fnv1a(&level, sizeof(level), hash);
  store_record(options_.records_folder, {RECORD_CAMPAIGN, hash, campaign_assisted_}, counts.play_frames,
               replay, "");
}

void game_screen::frame_end() {
  // Space held while watching: only every FAST_FRAMES-th frame waits out its time.
  if (options_.watched != nullptr && options_.watched->fast() && ++fast_frames_ % FAST_FRAMES != 0) return;
  display_screen::frame_end();
}

bool read_watched(const command_rec &cmd, std::vector<key_run> &runs, std::string &why) {
  std::string path = cmd.watch;
  if (cmd.best) {
    uint64_t hash;
    if (!level_file_hash(cmd.file, hash)) {
      why = missing_message(cmd.file.c_str());
      return false;
    }
    std::string folder = progress_folder();
    // The best at full speed, else the best set with help.
    std::optional<best_rec> best;
    for (bool assisted : {false, true})
      if (!best && !folder.empty()) best = best_record(folder, {RECORD_LEVEL, hash, assisted});
    if (!best) {
      why = "no best run is kept for " + cmd.file;
      return false;
    }
    path = best->replay;
  }
  file_read got = read_regular_file(path, TEXT_MAX_BYTES);
  if (got.status != READ_OK) {
    why = path + " " + read_failure(got.status, TEXT_MAX_BYTES);
    return false;
  }
  std::string error;
  if (!parse_replay(got.bytes, runs, error)) {
    why = path + ":" + error;
    return false;
  }
  return true;
}

// How the runner ends a replay that stops where this run was cut off by a signal: in play it is
// unfinished, on an end screen it is that screen's.
static const char *outcome_on_signal(run_phase last) {
  if (last == PHASE_LOST) return run_end_name(RUN_LOST);
  if (last == PHASE_WON) return run_end_name(RUN_WON);
  return run_end_name(RUN_UNFINISHED);
}

// The last picture of a replay stays until the watcher lets it go.
static void wait_for_watcher(const game_config &config) {
  do {
    rest_a_frame(config.speed);
    input_poll(config.keys, config.pad);
  } while (!held(ACT_QUIT) && !held(ACT_CONTINUE) && window_closed == 0 && quit_signal == 0 &&
           display_lost == 0);
}

run_outcome play_in_window(const command_rec &cmd, game_config &config, const std::string &chosen,
                           std::vector<key_run> runs, long par_frames) {
  bool watching = !cmd.watch.empty() || cmd.best;
  device_source keyboard_and_pad(config);
  replay_frames frames(std::move(runs));
  watching_source watched(frames, config);
  game_screen_options options;
  options.watching = watching;
  options.watched = watching ? &watched : nullptr;
  options.records_folder = progress_folder();
  options.ghost = config.ghost && !watching;
  options.par_frames = par_frames;
  game_screen shown(config, options);
  // The options screen, over the pause card, under the recorder, which writes its time as paused frames.
  settings_store kept(config, settings_path(), [&shown](bool on) { shown.show_ghost(on); });
  options_source with_options(keyboard_and_pad, kept);
  recording_source recorder(with_options);
  action_source &source = watching ? static_cast<action_source &>(watched) : recorder;
  // A recorded or watched campaign starts at its first level, as a replay does.
  overlay.replay_mark = watching;
  pause_card_offers_options(!watching);
  game_run run(source, shown, {.keep_progress = !watching && cmd.record.empty(), .config = config});
  run_outcome ended = run.play(chosen);
  if (watching) {
    if (ended.end != RUN_FAULT && !watched.stopped()) wait_for_watcher(config);
    if (quit_signal != 0) ended.status = SIGNAL_STATUS_BASE + quit_signal;
    return ended;
  }
  if (window_closed != 0) recorder.quit_held_last();
  std::string name = std::filesystem::path(chosen).filename().string();
  std::string frames_text = recorder.writer().text();
  shown.campaign_over(ended, run.counts(), "# keyhop: the best run of " + name + "\n" + frames_text);
  if (cmd.record.empty()) return ended;
  run_result result = result_of(run, shown.path());
  std::string text = RECORDING_HEADER + name + "\n" + frames_text;
  if (ended.end == RUN_SIGNAL || ended.end == RUN_DISPLAY_LOST) {
    result.outcome = outcome_on_signal(shown.last_phase());
    text += ended.end == RUN_SIGNAL
                ? "# ended by signal " + std::to_string(ended.status - SIGNAL_STATUS_BASE) + "\n"
                : std::string("# ended as the display went away\n");
  }
  text += result_lines(result);
  // Looked at again: what is at the path may have changed during play.
  std::string why = recording_refusal(cmd.record);
  if (why.empty() && !write_recording(cmd.record, text, why))
    why = "cannot write the recording " + cmd.record + ": " + why;
  if (!why.empty()) ended = {RUN_FAULT, 1, "keyhop: " + why + "\n", ""};
  return ended;
}
