// Best times: each won level's and campaign's fewest play frames, with the replay of that run beside.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What a best time belongs to: a level, known by a hash of its content, or a whole campaign, known by a
// hash of its levels' hashes in the order they were won. A time set below full speed is kept apart.
enum record_kind { RECORD_LEVEL, RECORD_CAMPAIGN };
struct record_key {
  record_kind kind;
  uint64_t hash;
  bool assisted;
};
// The key as the records file writes it: "level-HASH" or "campaign-HASH", with "-assisted" after.
std::string record_id(const record_key &key);

// FNV-1a, 64 bits, over n bytes, going on from h.
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
uint64_t fnv1a(const void *bytes, size_t n, uint64_t h = FNV_OFFSET);
// The hash of the level as start_level has just read it: its grid and enemy blocks, LEVEL_BYTES in all.
uint64_t level_content_hash();

// The best times in the state folder, play frames by record_id; none when there is no file. A damaged,
// special or over-size file is ignored with one line on standard output.
using records_map = std::map<std::string, long>;
records_map read_records(const std::string &folder);

// Where the replay of the best run of key, play_frames long, is kept; its ghost lies beside it with the
// extension .ghost.
std::string best_replay_path(const std::string &folder, const record_key &key, long play_frames);
// The best time of key and the paths of its replay and its ghost, when one is kept.
struct best_rec {
  long play_frames;
  std::string replay;
  std::string ghost;
};
std::optional<best_rec> best_record(const std::string &folder, const record_key &key);

// A won run of play_frames: kept with its replay and ghost texts when it is the first or faster than the
// best, under the lock every run shares, each file through a temporary file renamed into place.
enum record_result { RECORD_NEW_BEST, RECORD_NOT_BETTER, RECORD_FAILED };
// RECORD_FAILED comes with one line on standard output.
record_result store_record(const std::string &folder, const record_key &key, long play_frames,
                           const std::string &replay, const std::string &ghost);
