// The library's alert box: the words of a message wrapped to fit it, and a question with one or two buttons.
#include "run/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "player/player.h"
#include "run/level_start.h"
#include "world/world.h"

bool display_open;

// The library font is 8 pixels wide: 36 characters and the box's frame fit the 320-pixel picture.
static constexpr size_t BOX_COLUMNS = 36;
static constexpr size_t BOX_LINES = 3;
static constexpr size_t SHORTEST_WORD = 8;  // a word is never shortened below this
static constexpr const char *ELLIPSIS = "...";
static constexpr int RELEASE_POLL_MS = 1;

// Words laid out in lines of at most columns characters; a word longer than a line is cut, after a folder's
// separator where it has one.
static std::vector<std::string> wrap_words(const std::vector<std::string> &words, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string word : words) {
    if (!line.empty() && line.size() + 1 + word.size() <= columns) {
      line += " " + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    while (word.size() > columns) {
      size_t slash = word.find_last_of(PATH_SEPARATORS, columns - 1);
      size_t cut = slash == std::string::npos || slash == 0 ? columns : slash + 1;
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The start and end of word around an ellipsis, length characters in all; the end, which holds a file's
// own name, keeps the larger part.
static std::string shortened(const std::string &word, size_t length) {
  size_t kept = length - std::string(ELLIPSIS).size();
  size_t head = kept / 3;
  return word.substr(0, head) + ELLIPSIS + word.substr(word.size() - (kept - head));
}

std::vector<std::string> wrap_message(const std::string &text, size_t columns, size_t max_lines) {
  std::vector<std::string> words, whole;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t\n", at)) != std::string::npos) {
    size_t end = text.find_first_of(" \t\n", at);
    whole.push_back(text.substr(at, end - at));
    at = end;
  }
  words = whole;
  for (;;) {
    std::vector<std::string> lines = wrap_words(words, columns);
    if (lines.size() <= max_lines) return lines;
    // Too long for the box: the longest word (a long path) loses characters from its middle.
    size_t longest = 0;
    for (size_t i = 0; i < words.size(); i++)
      if (words[i].size() > words[longest].size()) longest = i;
    if (words[longest].size() <= SHORTEST_WORD) {
      lines.resize(max_lines);
      return lines;
    }
    words[longest] = shortened(whole[longest], words[longest].size() - 1);
  }
}

// The library's dialogs take '&' as the mark of a shortcut letter; "&&" shows one '&'.
static std::string shown_plainly(const std::string &line) {
  std::string out;
  for (char c : line) out += c == '&' ? std::string("&&") : std::string(1, c);
  return out;
}

// Until no action is held (or the window is closed), then an empty key buffer: the key that led to a
// box would otherwise repeat into it and answer it unseen, and the key that answered it would reach the
// first frame of play, where a held Esc quits.
static void wait_for_released_actions(const game_config &config) {
  for (;;) {
    input_poll(config.keys, config.pad);
    bool any = false;
    for (int a = 0; a < ACTION_COUNT; a++) any = any || held(static_cast<action>(a));
    if (!any || window_closed || quit_signal != 0 || display_lost != 0) break;
    the_platform().sleep_until_ns(the_platform().now_ns() + RELEASE_POLL_MS * NS_PER_MS);
  }
  the_platform().forget_typed_keys();
}

int ask_in_box(const game_config &config, const std::string &text, const char *button1, const char *button2,
               int key1, int key2) {
  std::vector<std::string> lines = wrap_message(text, BOX_COLUMNS, BOX_LINES);
  lines.resize(BOX_LINES);
  for (std::string &line : lines) line = shown_plainly(line);
  wait_for_released_actions(config);
  int chosen =
      the_platform().alert_box(lines[0].c_str(), lines[1].empty() ? nullptr : lines[1].c_str(),
                               lines[2].empty() ? nullptr : lines[2].c_str(), button1, button2, key1, key2);
  wait_for_released_actions(config);
  return chosen;
}
