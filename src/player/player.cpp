// The player record and the keys behind the player's actions.
#include "player/player.h"

#include <allegro.h>

player_rec you;

int action_key[ACTION_COUNT] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE, KEY_ESC, KEY_ENTER, KEY_P};
int device_held[ACTION_COUNT];

bool held(action a) { return key[action_key[a]] != 0 || device_held[a] != 0; }
