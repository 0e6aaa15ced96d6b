// Key names: the settings' names of the library's keys, both ways, and the label a caption shows.
#include <allegro.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "input/input.h"

static constexpr int FUNCTION_KEYS = 12;
static constexpr int KEY_NAME_SIZE = 8;
static constexpr int PAD_DIGITS = 10;

struct named_key {
  const char *name;
  int code;
};

// Letters, digits, keypad digits and function keys are named by rule in key_code_of; these are the others.
static const named_key NAMED_KEYS[] = {
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"space", KEY_SPACE},
    {"esc", KEY_ESC},
    {"enter", KEY_ENTER},
    {"tab", KEY_TAB},
    {"backspace", KEY_BACKSPACE},
    {"insert", KEY_INSERT},
    {"delete", KEY_DEL},
    {"home", KEY_HOME},
    {"end", KEY_END},
    {"pageup", KEY_PGUP},
    {"pagedown", KEY_PGDN},
    {"lshift", KEY_LSHIFT},
    {"rshift", KEY_RSHIFT},
    {"lctrl", KEY_LCONTROL},
    {"rctrl", KEY_RCONTROL},
    {"alt", KEY_ALT},
    {"altgr", KEY_ALTGR},
    {"minus", KEY_MINUS},
    {"equals", KEY_EQUALS},
    {"comma", KEY_COMMA},
    {"period", KEY_STOP},
    {"slash", KEY_SLASH},
    {"semicolon", KEY_COLON},
    {"quote", KEY_QUOTE},
    {"backslash", KEY_BACKSLASH},
    {"openbrace", KEY_OPENBRACE},
    {"closebrace", KEY_CLOSEBRACE},
    {"tilde", KEY_TILDE},
    {"pad_enter", KEY_ENTER_PAD},
    {"pad_plus", KEY_PLUS_PAD},
    {"pad_minus", KEY_MINUS_PAD},
    {"pad_slash", KEY_SLASH_PAD},
    {"pad_asterisk", KEY_ASTERISK},
    {"pad_delete", KEY_DEL_PAD},
};

int key_code_of(const char *name) {
  size_t len = std::strlen(name);
  // The library numbers these keys in runs: a..z, 0..9, keypad 0..9, F1..F12.
  if (len == 1 && std::isalpha((unsigned char)name[0]))
    return KEY_A + (std::tolower((unsigned char)name[0]) - 'a');
  if (len == 1 && std::isdigit((unsigned char)name[0])) return KEY_0 + (name[0] - '0');
  char spelled[KEY_NAME_SIZE];
  for (int d = 0; d <= 9; d++) {
    std::snprintf(spelled, sizeof(spelled), "pad%d", d);
    if (strcasecmp(name, spelled) == 0) return KEY_0_PAD + d;
  }
  for (int f = 1; f <= FUNCTION_KEYS; f++) {
    std::snprintf(spelled, sizeof(spelled), "f%d", f);
    if (strcasecmp(name, spelled) == 0) return KEY_F1 + (f - 1);
  }
  for (const named_key &k : NAMED_KEYS)
    if (strcasecmp(name, k.name) == 0) return k.code;
  return 0;
}

std::string key_name_of(int code) {
  if (code >= KEY_A && code <= KEY_Z) return std::string(1, static_cast<char>('a' + (code - KEY_A)));
  if (code >= KEY_0 && code <= KEY_9) return std::string(1, static_cast<char>('0' + (code - KEY_0)));
  // Appended, not prefixed: GCC 12's restrict warning takes a literal before a string for an overlapping
  // copy.
  if (code >= KEY_0_PAD && code < KEY_0_PAD + PAD_DIGITS)
    return std::string("pad").append(std::to_string(code - KEY_0_PAD));
  if (code >= KEY_F1 && code < KEY_F1 + FUNCTION_KEYS)
    return std::string("f").append(std::to_string(code - KEY_F1 + 1));
  for (const named_key &k : NAMED_KEYS)
    if (k.code == code) return k.name;
  return "";
}

std::string key_label(int code) {
  std::string name = key_name_of(code);
  if (name.empty()) return "key " + std::to_string(code);
  // "p" shows as P, as on the key's cap; "pad_enter" as "Pad enter".
  for (char &c : name)
    if (c == '_') c = ' ';
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string named_key_list() {
  std::string names;
  for (const named_key &k : NAMED_KEYS) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}
