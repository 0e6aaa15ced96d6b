// Reading the run-length text of a recorded input.
#include "replay_input.h"

#include <sstream>

namespace {

// Turns run-length key text into one bit mask a frame, and a mask back into letters. Both
// directions go through one table, so a letter added there is read and written alike. Parsing goes
// line by line and stops at the first fault.
struct letter_rec {
  char letter;
  action act;
};
constexpr letter_rec LETTERS[] = {{'L', ACT_LEFT},     {'R', ACT_RIGHT}, {'U', ACT_JUMP}, {'S', ACT_SHOOT},
                                  {'E', ACT_CONTINUE}, {'Q', ACT_QUIT},  {'P', ACT_PAUSE}};
constexpr char NO_KEYS = '.';
constexpr char COMMENT = '#';
// A bound on one run that no real recording comes near, so a typo cannot ask for billions of frames.
constexpr long MAX_RUN = 10000000;

std::string where(int line, size_t column, const std::string &message) {
  return std::to_string(line) + ":" + std::to_string(column + 1) + ": " + message;
}

}  // namespace

// Letters come out in the table's order, so "RL" parsed and written again gives "LR".
std::string keys_text(held_keys keys) {
  std::string out;
  for (const letter_rec &l : LETTERS)
    if (keys & (1u << l.act)) out += l.letter;
  return out.empty() ? std::string(1, NO_KEYS) : out;
}

// Frames are appended as each line passes, so after a failure the vector still holds the runs
// before the faulty line. Text with no runs succeeds and leaves it empty.
bool parse_replay(const std::string &text, std::vector<held_keys> &frames, std::string &error) {
  frames.clear();
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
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
      // Tested after every digit, so a long string of digits is refused before the count can
      // overflow.
      if (count > MAX_RUN) {
        error = where(line_no, count_start, "a run is at most " + std::to_string(MAX_RUN) + " frames");
        return false;
      }
    }
    if (i == count_start || count == 0) {
      error = where(line_no, count_start, "expected a frame count above 0");
      return false;
    }
    size_t keys_start = line.find_first_not_of(" \t", i);
    // Equal positions mean no blank after the count, as in "12L"; a carriage return straight after
    // the count ends here too.
    if (keys_start == i || keys_start == std::string::npos) {
      error = where(line_no, i, "expected the held keys after the count ('.' for none)");
      return false;
    }
    size_t keys_end = line.find_first_of(" \t\r", keys_start);
    if (keys_end == std::string::npos) keys_end = line.size();
    if (line.find_first_not_of(" \t\r", keys_end) != std::string::npos) {
      error = where(line_no, line.find_first_not_of(" \t\r", keys_end), "unexpected text after the keys");
      return false;
    }
    held_keys keys = 0;
    std::string word = line.substr(keys_start, keys_end - keys_start);
    // The dot stands only alone: "L." goes through the letters and is refused at the dot.
    if (word != std::string(1, NO_KEYS)) {
      for (size_t k = 0; k < word.size(); k++) {
        const letter_rec *found = nullptr;
        for (const letter_rec &l : LETTERS)
          if (l.letter == word[k]) found = &l;
        if (found == nullptr) {
          error =
              where(line_no, keys_start + k,
                    std::string("unknown key '") + word[k] + "': keys are L R U S E Q P, or '.' for none");
          return false;
        }
        // Bits are merged, so a repeated letter changes nothing.
        keys |= static_cast<held_keys>(1u << found->act);
      }
    }
    frames.insert(frames.end(), static_cast<size_t>(count), keys);
  }
  return true;
}
