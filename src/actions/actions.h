// The player's actions and the one table of their facts: the settings' names, the default key and pad
// buttons, the replay letter and the words the help and the documents use for each.
#pragma once

#include <cstdint>
#include <string>

// The actions a player has. Pause is looked at only by the run.
enum action { ACT_LEFT, ACT_RIGHT, ACT_JUMP, ACT_SHOOT, ACT_QUIT, ACT_CONTINUE, ACT_PAUSE, ACTION_COUNT };
inline uint32_t action_bit(action a) { return 1u << a; }

// The pad buttons a button mask can name, one bit each.
constexpr int PAD_BUTTONS = 32;

// What the game, its help and its documents say of one action. The settings reader, the help, the
// replay reader and writer and the default devices take it from here; a test holds the manual page, the
// playing page and the README to it.
struct action_fact {
  action act;
  const char *name;       // the settings key_NAME and, when on_pad, joy_NAME
  const char *key;        // the default key, as the settings name it
  bool on_pad;            // pad buttons can be set for it; Left and Right come from the stick alone
  uint32_t buttons;       // the default pad buttons, bit b for button b
  const char *pad_label;  // the default on the pad as the documents name it, before its button numbers
  char letter;            // the action in a replay's text
  const char *help;       // what --help says the action does
  const char *in_play;    // what it does in play, "" for nothing
  const char *on_end;     // what it does on the losing and winning screens, "" for nothing
};

// In the order of the actions. The buttons are those of the common pad layout as the joystick device
// numbers them: A 0, B 1, X 2, Back 6, Start 7.
inline constexpr action_fact ACTION_FACTS[ACTION_COUNT] = {
    {ACT_LEFT, "left", "left", false, 0, "first stick left", 'L', "walk left", "walk left", ""},
    {ACT_RIGHT, "right", "right", false, 0, "first stick right", 'R', "walk right", "walk right", ""},
    {ACT_JUMP, "jump", "up", true, 1u << 0, "A", 'U', "jump, higher while held",
     "jump (hold it to jump higher, up to five tiles)", ""},
    {ACT_SHOOT, "shoot", "space", true, 1u << 1 | 1u << 2, "B or X", 'S', "shoot",
     "shoot, while you have ammunition", ""},
    {ACT_QUIT, "quit", "esc", true, 1u << 6, "Back", 'Q', "quit", "quit", "quit"},
    {ACT_CONTINUE, "continue", "enter", true, 1u << 7, "Start", 'E', "go on from an end screen", "",
     "retry the level after a loss, go on after a win"},
    {ACT_PAUSE, "pause", "p", true, 1u << 7, "Start", 'P', "pause, and play on",
     "pause; press it again to play on", ""},
};

// Each row stands at its action's place, and each letter is one action's alone, never the replay text's
// '.' for none or '#' for a comment.
constexpr bool action_facts_hold() {
  for (int a = 0; a < ACTION_COUNT; a++) {
    char letter = ACTION_FACTS[a].letter;
    if (ACTION_FACTS[a].act != a || letter == '.' || letter == '#') return false;
    for (int b = 0; b < a; b++)
      if (ACTION_FACTS[b].letter == letter) return false;
  }
  return true;
}
static_assert(action_facts_hold(),
              "ACTION_FACTS holds one row an action, in order, each with a letter of its own");

// The action of a replay letter; false for a letter that is none.
bool action_of_letter(char letter, action &act);
// The replay letters, apart by spaces: "L R U S Q E P".
std::string action_letters();
// Whether two actions may have one key or one button: Continue is looked at only on the end screens, where
// Quit is the only other action, so it may share with any action of play (Start on a pad both goes on and
// pauses); any other two on one key or button would be one action.
bool actions_may_share(action a, action b);
// An action's name as the game's screens show it: "Jump".
std::string action_label(action act);
// Pad buttons as the settings write them: "1 2" for buttons 1 and 2, "none" for none.
std::string buttons_text(uint32_t buttons);
// An action's default on the pad as the help and the documents name it: "B or X (buttons 1 and 2)", or
// the stick's words alone.
std::string pad_words(const action_fact &fact);
