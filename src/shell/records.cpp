// Best times: the records file of the state folder and the replays of the best runs beside it.
#include "shell/records.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "hazards/hazards.h"
#include "platform/folders.h"
#include "run/state_files.h"
#include "world/world.h"

static constexpr const char *RECORDS_NAME = "records";
static constexpr const char *LOCK_NAME = "records.lock";
static constexpr const char *REPLAY_EXTENSION = ".rep";
static constexpr const char *GHOST_EXTENSION = ".ghost";
static constexpr const char *HEADER = "# keyhop: the best time of each level and campaign, in play frames\n";
static constexpr long FRAMES_MAX = 1000000000;
static constexpr size_t FRAMES_DIGITS = 10;
static constexpr size_t HASH_DIGITS = 16;
static constexpr const char *ASSISTED = "-assisted";

static_assert(sizeof(map) + sizeof(enemy) == LEVEL_BYTES, "a level's content is its grid and enemy blocks");

uint64_t fnv1a(const void *bytes, size_t n, uint64_t h) {
  constexpr uint64_t FNV_PRIME = 1099511628211ull;
  const unsigned char *b = static_cast<const unsigned char *>(bytes);
  for (size_t i = 0; i < n; i++) {
    h ^= b[i];
    h *= FNV_PRIME;
  }
  return h;
}

uint64_t level_content_hash() { return fnv1a(enemy, sizeof(enemy), fnv1a(map, sizeof(map))); }

std::string record_id(const record_key &key) {
  char hex[HASH_DIGITS + 1];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(key.hash));
  return std::string(key.kind == RECORD_LEVEL ? "level-" : "campaign-") + hex +
         (key.assisted ? ASSISTED : "");
}

// An id as record_id writes it.
static bool is_record_id(const std::string &id) {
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
  return frames >= 1 && frames <= FRAMES_MAX;
}

static records_map read_records_file(const std::string &folder, bool report) {
  records_map kept;
  std::string file = folder + "/" + RECORDS_NAME;
  std::vector<state_line> lines;
  std::string why;
  state_read got = read_state_lines(file, RECORDS_MAX_BYTES, lines, why);
  if (got != STATE_READ_OK) {
    if (report && got == STATE_READ_FAILED)
      std::printf("The best times %s cannot be read (%s); they are ignored.\n", file.c_str(), why.c_str());
    return {};
  }
  for (const state_line &line : lines) {
    std::string id;
    long frames;
    if (!parse_line(line.text, id, frames)) {
      if (report)
        std::printf("The best times %s are damaged at line %d; they are ignored.\n", file.c_str(),
                    line.number);
      return {};
    }
    kept[id] = frames;
  }
  return kept;
}

records_map read_records(const std::string &folder) {
  records_map kept = read_records_file(folder, true);
  std::fflush(stdout);
  return kept;
}

static std::string run_name(const record_key &key, long play_frames, const char *extension) {
  return record_id(key) + "-" + std::to_string(play_frames) + extension;
}

std::string best_replay_path(const std::string &folder, const record_key &key, long play_frames) {
  return folder + "/" + run_name(key, play_frames, REPLAY_EXTENSION);
}

std::optional<best_rec> best_record(const std::string &folder, const record_key &key) {
  records_map kept = read_records(folder);
  auto found = kept.find(record_id(key));
  if (found == kept.end()) return std::nullopt;
  return best_rec{found->second, best_replay_path(folder, key, found->second),
                  folder + "/" + run_name(key, found->second, GHOST_EXTENSION)};
}

record_result store_record(const std::string &folder, const record_key &key, long play_frames,
                           const std::string &replay, const std::string &ghost) {
  // Runs at once take turns, so that neither loses what the other kept.
  int lock = lock_folder(folder, LOCK_NAME);
  record_result result = lock >= 0 ? RECORD_NOT_BETTER : RECORD_FAILED;
  if (lock >= 0) {
    // Mended (M41): a save killed before its rename left its temporary file for ever.
    remove_left_temporaries(folder, [](const std::string &stem) {
      return stem == RECORDS_NAME || stem.ends_with(REPLAY_EXTENSION) || stem.ends_with(GHOST_EXTENSION);
    });
    records_map kept = read_records_file(folder, false);
    std::string id = record_id(key);
    auto old = kept.find(id);
    if (old == kept.end() || play_frames < old->second) {
      std::optional<long> old_frames;
      if (old != kept.end()) old_frames = old->second;
      kept[id] = play_frames;
      std::string text = HEADER;
      for (const auto &[name, frames] : kept) text += name + " " + std::to_string(frames) + "\n";
      // The run's files first: the records file never names a time whose replay is missing.
      bool ok = replace_file(folder, run_name(key, play_frames, REPLAY_EXTENSION), replay) &&
                replace_file(folder, run_name(key, play_frames, GHOST_EXTENSION), ghost) &&
                replace_file(folder, RECORDS_NAME, text);
      if (ok && old_frames)
        for (const char *extension : {REPLAY_EXTENSION, GHOST_EXTENSION})
          remove_file(folder + "/" + run_name(key, *old_frames, extension));
      result = ok ? RECORD_NEW_BEST : RECORD_FAILED;
    }
  }
  if (result == RECORD_FAILED)
    std::printf("The best time cannot be kept in %s: %s\n", folder.c_str(), std::strerror(errno));
  std::fflush(stdout);
  unlock_folder(lock);
  return result;
}
