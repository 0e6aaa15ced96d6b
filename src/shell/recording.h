// A recording: one frame's held actions, the run-length text of a run, and the result lines at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/overlay.h"
#include "run/game_loop.h"
#include "shell/records.h"

// One bit per action of player.h: bit ACT_LEFT for Left, and so on.
using held_keys = uint8_t;

// The key letters of one frame in a replay's text, '.' for none: the actions' letters of ACTION_FACTS.
std::string keys_text(held_keys keys);
// The action bit of one key letter; false for a letter that is none of them.
bool key_of_letter(char letter, held_keys &bit);

// The text of a run, one frame after another, as "COUNT KEYS" lines of the frames held alike.
class replay_writer {
 public:
  void frame(held_keys keys);
  // Adds keys to the last frame written, which then stands alone in its line when it differs.
  void add_to_last(held_keys keys);
  long frames() const { return frames_; }
  // The lines so far, the frames of the last keys included.
  std::string text() const;

 private:
  std::string lines_;
  held_keys last_ = 0;
  long run_ = 0;
  long frames_ = 0;
};

// How a run ended and where it stood, as keyhop-replay reports it. Outcome is one of "won", "lost",
// "end", "quit", "unfinished"; level the file name of the level played last.
struct run_result {
  std::string outcome;
  std::string level;
  long frames = 0;       // every frame taken from the actions, end screens included
  long play_frames = 0;  // the frames that played, paused ones not
  int levels_won = 0;
  int losses = 0;
  int health = 0;
  std::string keys = "000";  // keys 1, 2 and 3 held at the end, a digit each
  uint64_t checksum = 0;
  uint64_t path = FNV_OFFSET;  // the player after every play frame, folded in by fnv1a
};
// The best run's figure as text: "COUNT DX DY FACING FRAME" lines, one a run of frames in a row that move
// alike, DX and DY from the frame before (from 0, 0 for the first).
std::string ghost_text(const ghost_track &track);
// Ten hours of play: no real recording comes near it, and a typo cannot ask for billions of frames.
constexpr long MAX_REPLAY_FRAMES = 10L * 60 * 60 * 1000 / FRAME_MS;
// A ghost is of one level's best run, which is no longer than the longest replay, ten hours of play; its
// file is read up to GHOST_MAX_BYTES, far more than a ten-hour run's figure takes, so that reading one
// costs a few megabytes whatever the state folder holds.
constexpr long MAX_GHOST_FRAMES = MAX_REPLAY_FRAMES;
constexpr size_t GHOST_MAX_BYTES = 4u << 20;
// The track of a ghost text, of at most max_frames (MAX_GHOST_FRAMES, or the best time it goes with);
// empty when it is one, else why not as "line N: ...".
std::string parse_ghost(const std::string &text, long max_frames, ghost_track &track);

// The result of a run that is over, as the runner reports it; path is the player's record folded in
// after every play frame.
class game_run;
run_result result_of(const game_run &run, uint64_t path);
// The first words of every recording the game writes, before the name of what was played.
constexpr const char *RECORDING_HEADER = "# keyhop recording of ";
// Why a recording may not be written to path, as "cannot write the recording PATH: WHY"; empty when it
// may. A recording replaces only a missing file or an earlier recording: never a folder, a link, a pipe,
// a device or a socket, nor playing (the level or campaign to be played), nor any other file. A missing
// file needs a folder the player may write in.
std::string recording_refusal(const std::string &path, const std::string &playing = "");
// Writes a recording's text to path through a temporary file beside it renamed into place, so that path
// holds the whole recording or stays as it was; false with why.
bool write_recording(const std::string &path, const std::string &text, std::string &why);

// FNV-1a over the whole state of play that a frame can change.
uint64_t state_checksum();

// A result's fields by name, in the order the runner prints them: outcome, level, frames, play_frames,
// levels_won, losses, health, keys, checksum, path.
struct result_field {
  std::string name;
  std::string value;
};
std::vector<result_field> result_fields(const run_result &result);
// The comment lines that end a recording: "# result NAME: VALUE", one a field.
std::string result_lines(const run_result &result);
// The result block of a replay's text, as "# result NAME: VALUE" lines anywhere in it; none for a replay
// without them. The block must be whole: every field of result_fields once, in its order, each line
// ending with its newline. Empty when it is (or there is none), else what is wrong with it, naming the
// field.
std::string read_result_block(const std::string &replay_text, std::vector<result_field> &fields);
// The first recorded field whose value a run's differs from, as "NAME: recorded R, played P" with R
// quoted as files' excerpt does; empty when every recorded field is the same (a field the recording
// leaves out is not looked at).
std::string first_difference(const std::vector<result_field> &recorded, const run_result &played);
