// Reading the run-length text of a recorded input, and handing out its frames.
#include "shell/replay_input.h"

#include <sstream>

#include "actions/actions.h"
#include "files/files.h"

namespace {

constexpr char NO_KEYS = '.';
constexpr char COMMENT = '#';

std::string where(int line, size_t column, const std::string &message) {
  return std::to_string(line) + ":" + std::to_string(column + 1) + ": " + message;
}

std::string too_long_message() {
  return "the replay holds more than " + std::to_string(MAX_REPLAY_FRAMES) + " frames, ten hours of play";
}

}  // namespace

bool parse_replay(const std::string &text, std::vector<key_run> &runs, std::string &error) {
  runs.clear();
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  long total = 0;
  while (std::getline(in, line)) {
    line_no++;
    size_t comment = line.find(COMMENT);
    if (comment != std::string::npos) line.resize(comment);
    size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string::npos) continue;
    size_t count_start = i;
    long count = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      count = count * 10 + (line[i++] - '0');
      if (total + count > MAX_REPLAY_FRAMES) {
        error = where(line_no, count_start, too_long_message());
        return false;
      }
    }
    if (i == count_start || count == 0) {
      error = where(line_no, count_start, "expected a frame count above 0");
      return false;
    }
    size_t keys_start = line.find_first_not_of(" \t", i);
    if (keys_start == i || keys_start == std::string::npos) {
      error = where(line_no, i, "expected the held keys after the count ('.' for none)");
      return false;
    }
    size_t keys_end = line.find_first_of(" \t\r", keys_start);
    if (keys_end == std::string::npos) keys_end = line.size();
    size_t after = line.find_first_not_of(" \t\r", keys_end);
    if (after != std::string::npos) {
      error = where(line_no, after, "unexpected text after the keys: '" + excerpt(line.substr(after)) + "'");
      return false;
    }
    held_keys keys = 0;
    std::string word = line.substr(keys_start, keys_end - keys_start);
    if (word != std::string(1, NO_KEYS)) {
      for (size_t k = 0; k < word.size(); k++) {
        held_keys bit;
        if (!key_of_letter(word[k], bit)) {
          error = where(line_no, keys_start + k,
                        "unknown key '" + excerpt(word.substr(k, 1)) + "': keys are " + action_letters() +
                            ", or '.' for none");
          return false;
        }
        keys |= bit;
      }
    }
    total += count;
    // Mended (M36): the runs were expanded into one entry a frame, gigabytes for a few lines of large counts.
    runs.push_back({count, keys});
  }
  return true;
}

replay_frames::replay_frames(std::vector<key_run> runs) : runs_(std::move(runs)) {}

bool replay_frames::next(held_keys &keys) {
  // Moves on lazily, when the frame after a run's last is asked for. Runs of 2 and 1 frames give
  // the first run's keys twice, the second's once, then false.
  while (run_ < runs_.size() && used_in_run_ == runs_[run_].frames) {
    run_++;
    used_in_run_ = 0;
  }
  // At the end keys, last_ and used_ are left alone, so last() goes on giving the final frame's
  // keys.
  if (run_ == runs_.size()) return false;
  used_in_run_++;
  used_++;
  keys = last_ = runs_[run_].keys;
  return true;
}
