// The text of a recording: key letters, run-length lines, and the result lines the runner checks.
#include "shell/recording.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "actions/actions.h"
#include "files/files.h"
#include "hazards/hazards.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "player/player.h"
#include "run/campaign.h"
#include "run/run.h"
#include "shell/records.h"
#include "world/world.h"

namespace {

// Stands for a frame with nothing held. It is not in LETTERS, so key_of_letter returns false for
// it.
constexpr char NO_KEYS = '.';
constexpr const char *RESULT_MARK = "# result ";

}  // namespace

// The letters in the order replays have always written them, which the shipped replays keep.
static constexpr action WRITTEN_ORDER[] = {ACT_LEFT,     ACT_RIGHT, ACT_JUMP, ACT_SHOOT,
                                           ACT_CONTINUE, ACT_QUIT,  ACT_PAUSE};
static_assert(sizeof(WRITTEN_ORDER) / sizeof(WRITTEN_ORDER[0]) == ACTION_COUNT, "every action is written");

std::string keys_text(held_keys keys) {
  std::string out;
  for (action a : WRITTEN_ORDER)
    if (keys & action_bit(a)) out += ACTION_FACTS[a].letter;
  return out.empty() ? std::string(1, NO_KEYS) : out;
}

bool key_of_letter(char letter, held_keys &bit) {
  action act;
  if (!action_of_letter(letter, act)) return false;
  bit = static_cast<held_keys>(action_bit(act));
  return true;
}

// Equal frames are only counted; a line is written when the keys change, and the newest run stays
// pending in last_ and run_. Frames L, L, LS give the line "2 L" with one LS pending.
void replay_writer::frame(held_keys keys) {
  if (run_ > 0 && keys != last_) {
    lines_ += std::to_string(run_) + " " + keys_text(last_) + "\n";
    run_ = 0;
  }
  last_ = keys;
  run_++;
  frames_++;
}

// Takes the last frame back and feeds it in again with the added keys, so the frame count stays
// the same. A pending run of 5 L with Q added becomes the line "4 L" and one pending LQ. Without a
// pending frame, or with the keys already held, nothing changes.
void replay_writer::add_to_last(held_keys keys) {
  if (run_ == 0 || (last_ | keys) == last_) return;
  run_--;
  frames_--;
  frame(static_cast<held_keys>(last_ | keys));
}

// Adds the pending run without closing it, so more frames can follow a call.
std::string replay_writer::text() const {
  return run_ == 0 ? lines_ : lines_ + std::to_string(run_) + " " + keys_text(last_) + "\n";
}

std::string ghost_text(const ghost_track &track) {
  std::string out = "# keyhop ghost: frames, then the move from the frame before, facing and picture\n";
  for (const ghost_run &run : track.runs())
    out += std::to_string(run.count) + " " + std::to_string(run.dx) + " " + std::to_string(run.dy) + " " +
           std::to_string(run.facing) + " " + std::to_string(run.anim_frame) + "\n";
  return out;
}

std::string parse_ghost(const std::string &text, long max_frames, ghost_track &track) {
  track.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    long n;
    int64_t dx, dy;
    int facing, frame;
    std::string more;
    std::string at = "line " + std::to_string(number) + ": ";
    if (!(words >> n >> dx >> dy >> facing >> frame) || (words >> more) || n < 1)
      return at + "not \"FRAMES DX DY FACING PICTURE\"";
    // Mended (M58): the track was expanded a record a frame, up to the best time the records file gave (up
    // to a billion frames): a 19-byte ghost took 2 GB. It is kept as its runs, and no longer than it may be.
    if (n > max_frames - track.frames())
      return at + "the ghost holds more than " + std::to_string(max_frames) + " frames" +
             (max_frames == MAX_GHOST_FRAMES ? ", ten hours of play" : ", its best time");
    if (!track.add(n, dx, dy, facing, frame)) return at + "the figure leaves the 32-bit world";
  }
  return "";
}

// Hashes the raw bytes, each hash seeding the next: changing the order, or the layout of one of
// these types, changes the checksum and no longer matches earlier recordings.
uint64_t state_checksum() {
  uint64_t h = fnv1a(map, sizeof(map));
  h = fnv1a(&you, sizeof(you), h);
  h = fnv1a(enemy, sizeof(enemy), h);
  h = fnv1a(bullet, sizeof(bullet), h);
  h = fnv1a(&you_bullet, sizeof(you_bullet), h);
  h = fnv1a(spike, sizeof(spike), h);
  return fnv1a(&spike_toggle, sizeof(spike_toggle), h);
}

// Health, keys and checksum come from the live globals, not from run, so this must be called
// before they are reset or another level is loaded.
run_result result_of(const game_run &run, uint64_t path) {
  const run_counts &c = run.counts();
  return {run_end_name(run.outcome().end),
          std::filesystem::path(c.level).filename().string(),
          c.frames,
          c.play_frames,
          c.levels_won,
          c.losses,
          you.health,
          std::to_string(you.key1) + std::to_string(you.key2) + std::to_string(you.key3),
          state_checksum(),
          path};
}

// Enough of a file's beginning to hold RECORDING_HEADER.
static constexpr size_t HEADER_LOOK_BYTES = 64;

static std::string refused(const std::string &path, const std::string &why) {
  return "cannot write the recording " + path + ": " + why;
}

// Mended (M53): --record replaced whatever was at its path with status 0: a named pipe, a device (as
// root, /dev/full became a plain file), a symbolic link (the link itself), the level being played.
std::string recording_refusal(const std::string &path, const std::string &playing) {
  constexpr const char *ONLY = "; a recording replaces only a missing file or an earlier recording";
  if (!path.empty() && path.back() == '/') return refused(path, "it is a folder");
  path_look at = look_at_path(path);
  switch (at.kind) {
    case PATH_MISSING: {
      std::string folder = std::filesystem::path(path).parent_path().string();
      return folder_writable(folder.empty() ? "." : folder) ? "" : refused(path, std::strerror(errno));
    }
    case PATH_REGULAR: break;
    case PATH_LINK: return refused(path, std::string("it is a symbolic link") + ONLY);
    case PATH_FOLDER: return refused(path, "it is a folder");
    case PATH_PIPE: return refused(path, std::string("it is a named pipe") + ONLY);
    case PATH_DEVICE: return refused(path, std::string("it is a device") + ONLY);
    case PATH_SOCKET: return refused(path, std::string("it is a socket") + ONLY);
    case PATH_UNKNOWN:
      return refused(path, at.error != 0 ? std::strerror(at.error) : "it is not a plain file");
  }
  if (!playing.empty() && same_file(path, playing)) {
    const char *what = mode_of(playing.c_str()) == MODE_CAMPAIGN ? "campaign" : "level";
    return refused(path, std::string("it is the ") + what + " to be played");
  }
  file_read got = read_regular_file(path, HEADER_LOOK_BYTES);
  if (got.status != READ_OK && got.status != READ_TOO_LARGE)
    return refused(path, read_failure(got.status, HEADER_LOOK_BYTES));
  if (got.bytes.rfind(RECORDING_HEADER, 0) != 0)
    return refused(path, std::string("it is no recording") + ONLY);
  return "";
}

bool write_recording(const std::string &path, const std::string &text, std::string &why) {
  std::filesystem::path whole(path);
  std::string folder = whole.parent_path().string();
  // Mended (M54): a recording, made to be passed on, was written readable by its owner alone (0600).
  if (replace_file(folder.empty() ? "." : folder, whole.filename().string(), text, true)) return true;
  why = std::strerror(errno);
  return false;
}

std::vector<result_field> result_fields(const run_result &r) {
  // 64 bits make 16 hex digits, plus the closing null.
  char checksum[17], path[17];
  std::snprintf(checksum, sizeof(checksum), "%016" PRIx64, r.checksum);
  std::snprintf(path, sizeof(path), "%016" PRIx64, r.path);
  return {{"outcome", r.outcome},
          {"level", r.level},
          {"frames", std::to_string(r.frames)},
          {"play_frames", std::to_string(r.play_frames)},
          {"levels_won", std::to_string(r.levels_won)},
          {"losses", std::to_string(r.losses)},
          {"health", std::to_string(r.health)},
          {"keys", r.keys},
          {"checksum", checksum},
          {"path", path}};
}

std::string result_lines(const run_result &result) {
  std::string out;
  for (const result_field &f : result_fields(result)) out += RESULT_MARK + f.name + ": " + f.value + "\n";
  return out;
}

// Mended (M59): the runner took whatever result lines it found: an unknown field passed as "the same
// result", a recording cut inside its block was checked on the lines that were left, and a value was
// quoted whole, a 10 MB one or one with a NUL that cut the message short.
std::string read_result_block(const std::string &replay_text, std::vector<result_field> &fields) {
  fields.clear();
  const std::vector<result_field> game_writes = result_fields(run_result{});
  const std::string mark = RESULT_MARK;
  size_t at = 0;
  while (at < replay_text.size()) {
    size_t end = replay_text.find('\n', at);
    bool whole = end != std::string::npos;
    std::string line = replay_text.substr(at, whole ? end - at : std::string::npos);
    at = whole ? end + 1 : replay_text.size();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, mark.size(), mark) != 0) continue;
    size_t colon = line.find(": ", mark.size());
    std::string name =
        line.substr(mark.size(), colon == std::string::npos ? std::string::npos : colon - mark.size());
    size_t known = 0;
    while (known < game_writes.size() && game_writes[known].name != name) known++;
    if (known == game_writes.size())
      return "the result field '" + excerpt(name) + "' is none the game writes";
    for (const result_field &f : fields)
      if (f.name == name) return "the result field '" + name + "' comes twice";
    if (colon == std::string::npos || !whole) return "the result field '" + name + "' is cut short";
    if (known != fields.size())
      return "the result field '" + game_writes[fields.size()].name + "' is missing before '" + name + "'";
    fields.push_back({name, line.substr(colon + 2)});
  }
  if (!fields.empty() && fields.size() < game_writes.size())
    return "the result field '" + game_writes[fields.size()].name + "' is missing at the end";
  return "";
}

std::string first_difference(const std::vector<result_field> &recorded, const run_result &played) {
  std::vector<result_field> fields = result_fields(played);
  for (const result_field &f : fields)
    for (const result_field &r : recorded)
      if (r.name == f.name && r.value != f.value)
        return f.name + ": recorded " + excerpt(r.value) + ", played " + f.value;
  return "";
}
