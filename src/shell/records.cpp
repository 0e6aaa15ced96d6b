// Best times: the records file of the state folder and the replays of the best runs beside it.
#include "shell/records.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "hazards/hazards.h"
#include "platform/folders.h"
#include "run/state_files.h"
#include "shell/replay_input.h"
#include "world/world.h"

static constexpr const char *RECORDS_NAME = "records";
static constexpr const char *LOCK_NAME = "records.lock";
static constexpr const char *REPLAY_EXTENSION = ".rep";
static constexpr const char *GHOST_EXTENSION = ".ghost";
static constexpr const char *HEADER = "# keyhop: the best time of each level and campaign, in play frames\n";
static constexpr size_t FRAMES_DIGITS = 10;
static constexpr size_t HASH_DIGITS = 16;
static constexpr const char *ASSISTED = "-assisted";

// The hash runs over the raw bytes of both arrays, so a change to their size or element layout
// gives every level a new id, and times kept under the old ids are no longer found.
static_assert(sizeof(map) + sizeof(enemy) == LEVEL_BYTES, "a level's content is its grid and enemy blocks");

uint64_t fnv1a(const void *bytes, size_t n, uint64_t h) {
  constexpr uint64_t FNV_PRIME = 1099511628211ull;
  // Unsigned, so that a byte of 0x80 or above is not sign-extended into the upper bits of h by the
  // xor.
  const unsigned char *b = static_cast<const unsigned char *>(bytes);
  for (size_t i = 0; i < n; i++) {
    h ^= b[i];
    h *= FNV_PRIME;
  }
  return h;
}

// The grid's hash is the starting value for the enemy blocks, which equals one hash over both laid
// end to end. Swapping the two would change every level's id.
uint64_t level_content_hash() { return fnv1a(enemy, sizeof(enemy), fnv1a(map, sizeof(map))); }

// The hash is padded with zeros to 16 lower-case digits, the fixed width is_record_id checks for.
// An assisted level with hash 0x2a becomes "level-000000000000002a-assisted".
std::string record_id(const record_key &key) {
  char hex[HASH_DIGITS + 1];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(key.hash));
  return std::string(key.kind == RECORD_LEVEL ? "level-" : "campaign-") + hex +
         (key.assisted ? ASSISTED : "");
}

// An id as record_id writes it.
static bool is_record_id(const std::string &id) {
  // rfind from position 0 can match only at the start, so this is a prefix test. The result is the
  // prefix's length, where the hash begins, or 0 for neither prefix.
  size_t hash_at = id.rfind("level-", 0) == 0 ? 6 : id.rfind("campaign-", 0) == 0 ? 9 : 0;
  if (hash_at == 0 || id.size() < hash_at + HASH_DIGITS) return false;
  for (size_t i = hash_at; i < hash_at + HASH_DIGITS; i++)
    if (!((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f'))) return false;
  std::string after = id.substr(hash_at + HASH_DIGITS);
  return after.empty() || after == ASSISTED;
}

// "ID FRAMES"; false for anything else.
static bool parse_line(const std::string &line, std::string &id, long &frames) {
  size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  id = line.substr(0, space);
  std::string number = line.substr(space + 1);
  if (!is_record_id(id) || number.empty() || number.size() > FRAMES_DIGITS) return false;
  frames = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    frames = frames * 10 + (c - '0');
  }
  return frames >= 1 && frames <= MAX_REPLAY_FRAMES;
}

// The records file as it stands: its good lines, and the ones that are not (a line cut short by a
// crash, a stray edit), each kept as it was.
struct records_file {
  state_read status;
  std::string why;
  records_map kept;
  std::vector<state_line> damaged;
};

static records_file read_records_file(const std::string &folder) {
  records_file got;
  std::vector<state_line> lines;
  got.status = read_state_lines(folder + "/" + RECORDS_NAME, RECORDS_MAX_BYTES, lines, got.why);
  for (const state_line &line : lines) {
    std::string id;
    long frames;
    if (parse_line(line.text, id, frames))
      got.kept[id] = frames;
    else
      got.damaged.push_back(line);
  }
  return got;
}

records_map read_records(const std::string &folder) {
  records_file got = read_records_file(folder);
  std::string file = folder + "/" + RECORDS_NAME;
  if (got.status == STATE_READ_FAILED || got.status == STATE_READ_TOO_LARGE)
    std::printf("The best times %s cannot be read (%s); they are ignored.\n", file.c_str(), got.why.c_str());
  if (!got.damaged.empty())
    std::printf(
        "The best times %s are damaged at %s, which is left out; the next best time kept sets it "
        "aside.\n",
        file.c_str(), damaged_lines_words(got.damaged).c_str());
  std::fflush(stdout);
  return got.kept;
}

// The time is part of the name, so a new best is written beside the old best's files and not over
// them.
static std::string run_name(const record_key &key, long play_frames, const char *extension) {
  return record_id(key) + "-" + std::to_string(play_frames) + extension;
}

std::string best_replay_path(const std::string &folder, const record_key &key, long play_frames) {
  return folder + "/" + run_name(key, play_frames, REPLAY_EXTENSION);
}

// Takes no lock and does not look whether the two files exist; the paths are only built from the
// time on record.
std::optional<best_rec> best_record(const std::string &folder, const record_key &key) {
  records_map kept = read_records(folder);
  auto found = kept.find(record_id(key));
  if (found == kept.end()) return std::nullopt;
  return best_rec{found->second, best_replay_path(folder, key, found->second),
                  folder + "/" + run_name(key, found->second, GHOST_EXTENSION)};
}

// The name of a best run's file as run_name makes it: its id and play frames; false for any other name.
static bool parse_run_name(const std::string &name, std::string &id, long &frames) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot);
  if (extension != REPLAY_EXTENSION && extension != GHOST_EXTENSION) return false;
  size_t dash = name.rfind('-', dot);
  if (dash == std::string::npos) return false;
  return parse_line(name.substr(0, dash) + " " + name.substr(dash + 1, dot - dash - 1), id, frames);
}

// Mended (M56): a save killed between its renames left best replays and ghosts that no line names, and
// nothing ever removed them. With the lock held, every best run's file that kept does not name goes.
static void remove_orphans(const std::string &folder, const records_map &kept) {
  std::error_code error;
  // Each one goes as it is met, so that a folder of any size costs no memory.
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string(), id;
    long frames;
    if (!entry.is_regular_file(error) || entry.is_symlink(error) || !parse_run_name(name, id, frames))
      continue;
    auto named = kept.find(id);
    if (named == kept.end() || named->second != frames) remove_file(folder + "/" + name);
  }
}

// Mended (M55): one damaged line, or a file over its limit, cost every best time at the next win, and
// left their replays and ghosts behind. The good lines stay; the rest is set aside with one line.
static bool set_aside_damage(const std::string &folder, records_file &got) {
  std::string file = folder + "/" + RECORDS_NAME;
  if (got.status == STATE_READ_TOO_LARGE) {
    std::string aside = set_aside_file(folder, RECORDS_NAME);
    if (aside.empty()) return false;
    std::printf("The best times %s were %s; they are set aside whole as %s.\n", file.c_str(), got.why.c_str(),
                aside.c_str());
    got.kept.clear();
    got.damaged.clear();
  } else if (!got.damaged.empty()) {
    std::string aside = set_aside_lines(folder, RECORDS_NAME, got.damaged);
    if (aside.empty()) return false;
    std::printf("The best times %s were damaged at %s; the damage is set aside in %s.\n", file.c_str(),
                damaged_lines_words(got.damaged).c_str(), aside.c_str());
  }
  return true;
}

record_result store_record(const std::string &folder, const record_key &key, long play_frames,
                           const std::string &replay, const std::string &ghost) {
  // Runs at once take turns, so that neither loses what the other kept.
  int lock = lock_folder(folder, LOCK_NAME);
  record_result result = lock >= 0 ? RECORD_NOT_BETTER : RECORD_FAILED;
  bool said = false;
  if (lock >= 0) {
    // Mended (M41): a save killed before its rename left its temporary file for ever.
    remove_left_temporaries(folder, [](const std::string &stem) {
      return stem == RECORDS_NAME || stem.ends_with(REPLAY_EXTENSION) || stem.ends_with(GHOST_EXTENSION);
    });
    records_file got = read_records_file(folder);
    records_map &kept = got.kept;
    std::string id = record_id(key);
    auto old = kept.find(id);
    bool better = old == kept.end() || play_frames < old->second;
    bool damaged = got.status == STATE_READ_TOO_LARGE || !got.damaged.empty();
    if (got.status == STATE_READ_FAILED) {
      // Neither read nor replaced: a file that is not the game's to write stays as it is.
      std::printf("The best time cannot be kept: the best times %s/%s cannot be read (%s).\n", folder.c_str(),
                  RECORDS_NAME, got.why.c_str());
      result = RECORD_FAILED;
      said = true;
    } else if (better || damaged) {
      bool ok = set_aside_damage(folder, got);
      std::optional<long> old_frames;
      if (better) {
        old = kept.find(id);
        if (old != kept.end()) old_frames = old->second;
        kept[id] = play_frames;
        // The run's files first: the records file never names a time whose replay is missing.
        ok = ok && replace_file(folder, run_name(key, play_frames, REPLAY_EXTENSION), replay) &&
             replace_file(folder, run_name(key, play_frames, GHOST_EXTENSION), ghost);
      }
      std::string text = HEADER;
      for (const auto &[name, frames] : kept) text += name + " " + std::to_string(frames) + "\n";
      ok = ok && replace_file(folder, RECORDS_NAME, text);
      if (ok) remove_orphans(folder, kept);
      result = !ok ? RECORD_FAILED : better ? RECORD_NEW_BEST : RECORD_NOT_BETTER;
    } else if (got.status == STATE_READ_OK) {
      remove_orphans(folder, kept);
    }
  }
  if (result == RECORD_FAILED && !said)
    std::printf("The best time cannot be kept in %s: %s\n", folder.c_str(), std::strerror(errno));
  std::fflush(stdout);
  unlock_folder(lock);
  return result;
}
